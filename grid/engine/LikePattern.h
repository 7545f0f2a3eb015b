#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace grid {

// A LIKE pattern over UTF-8 text: "%" stands for any run of characters (also none), "_" for
// exactly one character (one code point, whatever its byte length). Both pattern and subject
// are expected case-folded already. Matching walks the fixed pieces between the "%" signs from
// left to right, so the usual shapes ("ion%", "%escu", "%an%") cost one compare or one search.
class LikePattern {
public:
    explicit LikePattern(std::string_view pattern);
    bool matches(std::string_view subject) const;

private:
    struct Piece {
        std::string text; // "_" inside stands for one character
        bool hasWildcard = false;
        std::size_t chars = 0; // length in characters
    };
    // Where the piece matches when placed at byte position at, or npos.
    static std::size_t matchAt(const Piece& piece, std::string_view subject, std::size_t at);
    static std::size_t findFrom(const Piece& piece, std::string_view subject, std::size_t from);

    std::vector<Piece> m_pieces; // the text between "%" signs, first to last
    bool m_anyStart = false;     // the pattern begins with "%"
    bool m_anyEnd = false;       // the pattern ends with "%"
    bool m_single = false;       // no "%" at all: the single piece must span the subject
};

} // namespace grid
