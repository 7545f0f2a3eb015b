#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace grid {

// Letters that readers take for one letter written two ways: Romanian s and t with a comma below
// (ș ț Ș Ț, the correct forms) and with a cedilla (ş ţ Ş Ţ, what legacy keyboards and imported
// files produce). Every text comparison of the grid sees the comma forms only; cells keep the
// text as stored.

// The comma form of a cedilla s or t, any other code point unchanged.
constexpr char32_t unifyLetter(char32_t c)
{
    switch (c) {
    case 0x015E: // Ş
        return 0x0218;
    case 0x015F: // ş
        return 0x0219;
    case 0x0162: // Ţ
        return 0x021A;
    case 0x0163: // ţ
        return 0x021B;
    default:
        return c;
    }
}

// Whether UTF-8 text holds a cedilla s or t (which all take two bytes, like their comma forms).
bool hasLetterVariants(std::string_view utf8);
// Rewrites the cedilla letters of UTF-8 text to their comma forms in place; lengths and offsets
// stay as they were.
void unifyLetters(std::string& utf8);
QString unifyLetters(QString text);

} // namespace grid
