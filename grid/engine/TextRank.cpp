#include "grid/engine/TextRank.h"

#include <QCollator>

#include <algorithm>
#include <functional>

namespace grid {

namespace {

// Distinct values of a text column: per row an id (0 = null), and one row holding each id.
// An open-addressing table over string views of the column's own buffer.
void distinctValues(const table::Column& column, std::vector<std::uint32_t>& rowId,
                    std::vector<std::uint32_t>& rowOfId)
{
    const std::size_t rows = column.size();
    std::size_t capacity = 16;
    while (capacity < rows * 2)
        capacity <<= 1;
    std::vector<std::uint32_t> bucket(capacity, 0);  // id + 1; 0 = free
    const std::hash<std::string_view> hash;
    rowId.assign(rows, 0);
    rowOfId.clear();
    for (std::size_t row = 0; row < rows; ++row) {
        if (column.isNull(row))
            continue;
        const std::string_view value = column.text(row);
        std::size_t slot = hash(value) & (capacity - 1);
        while (bucket[slot] != 0 && column.text(rowOfId[bucket[slot] - 1]) != value)
            slot = (slot + 1) & (capacity - 1);
        if (bucket[slot] == 0) {
            rowOfId.push_back(static_cast<std::uint32_t>(row));
            bucket[slot] = static_cast<std::uint32_t>(rowOfId.size());
        }
        rowId[row] = bucket[slot];
    }
}

} // namespace

TextRank::TextRank(const table::Column& column, const QLocale& locale)
    : m_column(&column), m_locale(locale)
{
    std::vector<std::uint32_t> rowOfId;
    distinctValues(column, m_rowRank, rowOfId);

    // Collation keys once per distinct value; comparing keys is a byte compare.
    QCollator collator(locale);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rowOfId.size());
    for (std::uint32_t row : rowOfId)
        keys.push_back(collator.sortKey(m_column->textValue(row)));
    std::vector<std::uint32_t> order(rowOfId.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        if (c != 0)
            return c < 0;
        return m_column->text(rowOfId[a]) < m_column->text(rowOfId[b]);
    });
    keys.clear();
    keys.shrink_to_fit();

    std::vector<std::uint32_t> rankOfId(rowOfId.size() + 1, 0);
    m_rowOfRank.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        rankOfId[order[k] + 1] = static_cast<std::uint32_t>(k + 1);
        m_rowOfRank[k] = rowOfId[order[k]];
    }
    for (std::uint32_t& r : m_rowRank)
        r = rankOfId[r];
}

std::uint32_t TextRank::lowerBound(const QString& text) const
{
    QCollator collator(m_locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::size_t lo = 0;
    std::size_t hi = m_rowOfRank.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (collator.compare(m_column->textValue(m_rowOfRank[mid]), text) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<std::uint32_t>(lo + 1);
}

std::uint32_t TextRank::upperBound(const QString& text) const
{
    QCollator collator(m_locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::size_t lo = 0;
    std::size_t hi = m_rowOfRank.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (collator.compare(m_column->textValue(m_rowOfRank[mid]), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<std::uint32_t>(lo + 1);
}

} // namespace grid
