#include "grid/engine/LetterVariants.h"

namespace grid {

namespace {

// U+015E, U+015F, U+0162, U+0163 are C5 9E, C5 9F, C5 A2, C5 A3 in UTF-8; their comma forms
// U+0218 to U+021B are C8 98 to C8 9B.
bool isCedillaTail(unsigned char b)
{
    return b == 0x9E || b == 0x9F || b == 0xA2 || b == 0xA3;
}

} // namespace

bool hasLetterVariants(std::string_view utf8)
{
    for (std::size_t at = utf8.find('\xC5'); at != std::string_view::npos;
         at = utf8.find('\xC5', at + 1))
        if (at + 1 < utf8.size() && isCedillaTail(static_cast<unsigned char>(utf8[at + 1])))
            return true;
    return false;
}

void unifyLetters(std::string& utf8)
{
    for (std::size_t at = utf8.find('\xC5'); at != std::string::npos;
         at = utf8.find('\xC5', at + 1)) {
        if (at + 1 >= utf8.size())
            break;
        const auto tail = static_cast<unsigned char>(utf8[at + 1]);
        if (!isCedillaTail(tail))
            continue;
        const char32_t comma = unifyLetter((0x05u << 6) | (tail & 0x3Fu));
        utf8[at] = static_cast<char>(0xC0 | (comma >> 6));
        utf8[at + 1] = static_cast<char>(0x80 | (comma & 0x3F));
    }
}

QString unifyLetters(QString text)
{
    for (QChar& c : text)
        c = QChar(static_cast<char16_t>(unifyLetter(c.unicode())));
    return text;
}

} // namespace grid
