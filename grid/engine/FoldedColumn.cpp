#include "grid/engine/FoldedColumn.h"

#include "grid/engine/LetterVariants.h"
#include "grid/engine/Utf8.h"

#include <algorithm>
#include <stdexcept>

namespace grid {

namespace {

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasUpperAscii(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

// Simple (one code point to one code point) Unicode case folding, done on the UTF-8 bytes:
// ASCII through a comparison, two-byte letters (Latin, Greek, Cyrillic; the Romanian ones among
// them) through a table made once, the rest through QChar. No QString per value, which made
// folding a million names cost seconds. The cedilla s and t fold to the comma forms here, so
// that every comparison on folded text takes them for one letter at no cost per keystroke.
namespace {

struct TwoByteFolds {
    char32_t folded[0x800];
    TwoByteFolds()
    {
        for (char32_t c = 0; c < 0x800; ++c)
            folded[c] = unifyLetter(QChar::toCaseFolded(c));
    }
};

char32_t foldCodePoint(char32_t c)
{
    static const TwoByteFolds table;
    return c < 0x800 ? table.folded[c] : QChar::toCaseFolded(c);
}

// Decodes the code point at text[at] and moves at past it. Bytes that are not valid UTF-8 come
// out unchanged, one at a time (marked as values above 0x10FFFF).
char32_t nextCodePoint(std::string_view text, std::size_t& at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead < 0x80 || at + length > text.size()) {
        ++at;
        return lead < 0x80 ? lead : 0x110000 + lead;
    }
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0x110000 + lead;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

} // namespace

void appendFolded(std::string& out, std::string_view utf8)
{
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char b = utf8[at];
        if ((static_cast<unsigned char>(b) & 0x80) == 0) {
            out += foldAscii(b);
            ++at;
            continue;
        }
        const char32_t c = nextCodePoint(utf8, at);
        if (c >= 0x110000)
            out += static_cast<char>(c - 0x110000);
        else
            appendUtf8(out, foldCodePoint(c));
    }
}

std::string foldText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    appendFolded(out, utf8);
    return out;
}

std::string foldText(const QString& text)
{
    return foldText(text.toStdString());
}

FoldedColumn::FoldedColumn(const table::Column& column)
    : m_source(&column),
      m_dictionary(column.textForm() == table::TextForm::Dictionary),
      m_rows(column.size())
{
    const std::string_view all = column.textBytes();
    if (isAscii(all)) {
        // The common case: fold the whole buffer at once, keep the column's offsets.
        m_sharesEnds = true;
        if (!hasUpperAscii(all)) {
            m_sharesBytes = true;
            return;
        }
        m_bytes.resize(all.size());
        std::transform(all.begin(), all.end(), m_bytes.begin(), foldAscii);
        return;
    }
    // Mixed text: fold text by text; keep own offsets only from the first text whose folded
    // length differs (rare: a few letters such as "K" (Kelvin sign) fold to another length).
    m_bytes.reserve(all.size());
    m_sharesEnds = true;
    const std::vector<std::uint32_t>& sourceEnds = column.textEnds();
    const std::size_t count = column.storedTextCount();
    for (std::size_t index = 0; index < count; ++index) {
        appendFolded(m_bytes, column.storedText(index));
        if (m_sharesEnds && m_bytes.size() != sourceEnds[index]) {
            m_sharesEnds = false;
            m_ends.reserve(count);
            m_ends.assign(sourceEnds.begin(),
                          sourceEnds.begin() + static_cast<std::ptrdiff_t>(index));
        }
        if (!m_sharesEnds) {
            if (m_bytes.size() > UINT32_MAX)
                throw std::length_error("Folded text of column " + column.name()
                                        + " exceeds 4 GiB");
            m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
        }
    }
    if (m_sharesEnds && m_bytes == all) {
        // Already folded (lower-case text): the column's own bytes serve.
        m_sharesBytes = true;
        m_bytes = std::string();
        return;
    }
    m_bytes.shrink_to_fit();
}

FoldedColumn FoldedColumn::forAppending(std::size_t rows)
{
    FoldedColumn folded;
    folded.m_ends.reserve(rows);
    return folded;
}

void FoldedColumn::append(std::string_view folded)
{
    m_bytes.append(folded);
    if (m_bytes.size() > UINT32_MAX)
        throw std::length_error("Folded display text exceeds 4 GiB");
    m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    ++m_rows;
}

} // namespace grid
