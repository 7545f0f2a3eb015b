#include "grid/engine/FoldedColumn.h"

#include <algorithm>
#include <stdexcept>

namespace grid {

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
}

char foldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasUpperAscii(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

std::string foldText(std::string_view utf8)
{
    if (isAscii(utf8)) {
        std::string out(utf8);
        std::transform(out.begin(), out.end(), out.begin(), foldAscii);
        return out;
    }
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toCaseFolded().toStdString();
}

std::string foldText(const QString& text)
{
    return text.toCaseFolded().toStdString();
}

FoldedColumn::FoldedColumn(const table::Column& column) : m_source(&column), m_rows(column.size())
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
    // Mixed text: fold value by value; keep own offsets only from the first value whose folded
    // length differs (rare: a few letters such as "ẞ" fold to another length).
    m_bytes.reserve(all.size());
    m_sharesEnds = true;
    const std::vector<std::uint32_t>& sourceEnds = column.textEnds();
    for (std::size_t row = 0; row < m_rows; ++row) {
        const std::string_view value = column.text(row);
        if (isAscii(value)) {
            const std::size_t at = m_bytes.size();
            m_bytes.append(value);
            std::transform(m_bytes.begin() + static_cast<std::ptrdiff_t>(at), m_bytes.end(),
                           m_bytes.begin() + static_cast<std::ptrdiff_t>(at), foldAscii);
        } else {
            m_bytes.append(foldText(value));
        }
        if (m_sharesEnds && m_bytes.size() != sourceEnds[row]) {
            m_sharesEnds = false;
            m_ends.reserve(m_rows);
            m_ends.assign(sourceEnds.begin(), sourceEnds.begin() + static_cast<std::ptrdiff_t>(row));
        }
        if (!m_sharesEnds) {
            if (m_bytes.size() > UINT32_MAX)
                throw std::length_error("Folded text of column " + column.name() + " exceeds 4 GiB");
            m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
        }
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
