#include "grid/engine/LikePattern.h"

namespace grid {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte position of the next code point after the one at position at.
std::size_t nextChar(std::string_view s, std::size_t at)
{
    ++at;
    while (at < s.size() && isContinuation(s[at]))
        ++at;
    return at;
}

std::size_t countChars(std::string_view s)
{
    std::size_t n = 0;
    for (char c : s)
        n += isContinuation(c) ? 0 : 1;
    return n;
}

} // namespace

LikePattern::LikePattern(std::string_view pattern)
{
    m_anyStart = !pattern.empty() && pattern.front() == '%';
    m_anyEnd = !pattern.empty() && pattern.back() == '%';
    m_single = pattern.find('%') == npos;
    std::size_t begin = 0;
    while (begin <= pattern.size()) {
        std::size_t end = pattern.find('%', begin);
        if (end == npos)
            end = pattern.size();
        const std::string_view text = pattern.substr(begin, end - begin);
        if (!text.empty() || m_single)
            m_pieces.push_back({std::string(text), text.find('_') != npos, countChars(text)});
        begin = end + 1;
    }
    // Leading/trailing empty pieces were skipped; "%" alone leaves no piece and matches all.
}

std::size_t LikePattern::matchAt(const Piece& piece, std::string_view subject, std::size_t at)
{
    if (!piece.hasWildcard) {
        if (subject.size() - at < piece.text.size()
            || subject.compare(at, piece.text.size(), piece.text) != 0)
            return npos;
        return at + piece.text.size();
    }
    std::size_t p = 0;
    while (p < piece.text.size()) {
        if (at >= subject.size())
            return npos;
        if (piece.text[p] == '_') {
            at = nextChar(subject, at);
            ++p;
        } else {
            if (subject[at] != piece.text[p])
                return npos;
            ++at;
            ++p;
        }
    }
    return at;
}

// Leftmost match at or after from; returns the byte position after the match. Taking the
// leftmost place for every fixed-length piece is never worse for the pieces that follow.
std::size_t LikePattern::findFrom(const Piece& piece, std::string_view subject, std::size_t from)
{
    if (!piece.hasWildcard) {
        const std::size_t at = subject.find(piece.text, from);
        return at == npos ? npos : at + piece.text.size();
    }
    for (std::size_t at = from; at < subject.size(); at = nextChar(subject, at)) {
        const std::size_t end = matchAt(piece, subject, at);
        if (end != npos)
            return end;
    }
    return npos;
}

bool LikePattern::matches(std::string_view subject) const
{
    if (m_single)
        return matchAt(m_pieces.front(), subject, 0) == subject.size();
    std::size_t first = 0;
    std::size_t last = m_pieces.size();
    std::size_t pos = 0;
    std::size_t limit = subject.size();
    if (!m_anyStart) {
        pos = matchAt(m_pieces[first], subject, 0);
        if (pos == npos)
            return false;
        ++first;
    }
    if (!m_anyEnd && first < last) {
        // The last piece spans a known number of characters back from the end.
        const Piece& tail = m_pieces[last - 1];
        std::size_t start = subject.size();
        for (std::size_t n = 0; n < tail.chars; ++n) {
            if (start == 0)
                return false;
            do
                --start;
            while (start > 0 && isContinuation(subject[start]));
        }
        if (start < pos || matchAt(tail, subject, start) != subject.size())
            return false;
        limit = start;
        --last;
    } else if (!m_anyEnd && first == last && pos != subject.size()) {
        return false; // "abc" pattern fully consumed by the anchored head, subject longer
    }
    for (std::size_t i = first; i < last; ++i) {
        pos = findFrom(m_pieces[i], subject.substr(0, limit), pos);
        if (pos == npos)
            return false;
    }
    return true;
}

} // namespace grid
