/*
 * Two byte-level helpers: one tells whether a text is plain ASCII, the other encodes one code
 * point as UTF-8 onto a string.
 */
#pragma once

// Small UTF-8 helpers shared by the engine's text scans (folding, finding, ranking).

#include <algorithm>
#include <string>
#include <string_view>

namespace grid {

inline bool isAscii(std::string_view text)
{
    // Empty text counts as ASCII, since all_of over no bytes is true.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

// Picks one to four bytes by the code point's size; e.g. 0xE9 takes two bytes: 0xC0|(0xE9>>6) =
// 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
inline void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace grid
