#include "grid/engine/Summaries.h"

#include "grid/engine/NumberPattern.h"

#include <span>

namespace grid {

namespace {

// The sum of a number column over some rows, nulls ignored; nullopt when no row has a value.
// Kahan summation: money columns over a million rows should add up to the cent.
std::optional<double> sumOf(const table::Column& column, std::span<const std::uint32_t> rows)
{
    const std::vector<double>& numbers = column.numbers();
    double sum = 0;
    double carry = 0;
    std::size_t counted = 0;
    for (const std::uint32_t row : rows) {
        if (column.isNull(row))
            continue;
        const double y = numbers[row] - carry;
        const double t = sum + y;
        carry = (t - sum) - y;
        sum = t;
        ++counted;
    }
    return counted ? std::optional<double>(sum) : std::nullopt;
}

const table::Column* numberColumn(const table::Column* column)
{
    return column && column->storage() == table::Storage::Number ? column : nullptr;
}

} // namespace

void Summaries::setSummary(const QString& field, const QString& pattern)
{
    if (pattern.isEmpty())
        m_patterns.remove(field);
    else
        m_patterns.insert(field, pattern);
}

QStringList Summaries::fields(const QStringList& columnOrder) const
{
    QStringList fields;
    for (const QString& field : columnOrder)
        if (m_patterns.contains(field) && !fields.contains(field))
            fields.append(field);
    for (auto it = m_patterns.cbegin(); it != m_patterns.cend(); ++it)
        if (!fields.contains(it.key()))
            fields.append(it.key());
    return fields;
}

void Summaries::recompute(const GroupTree& tree, const ColumnOf& columnOf)
{
    m_totals.clear();
    m_groupTotals.clear();
    const int groups = tree.groupCount();
    for (auto it = m_patterns.cbegin(); it != m_patterns.cend(); ++it) {
        const table::Column* column = numberColumn(columnOf(it.key()));
        m_totals.insert(it.key(), column ? sumOf(*column, tree.records()) : std::nullopt);
        if (groups == 0)
            continue;
        std::vector<std::optional<double>> sums(static_cast<std::size_t>(groups));
        if (column)
            for (int g = 0; g < groups; ++g)
                sums[static_cast<std::size_t>(g)] = sumOf(*column, tree.recordsOf(g));
        m_groupTotals.insert(it.key(), std::move(sums));
    }
}

std::optional<double> Summaries::total(const QString& field) const
{
    return m_totals.value(field, std::nullopt);
}

std::optional<double> Summaries::groupTotal(int group, const QString& field) const
{
    const auto it = m_groupTotals.constFind(field);
    if (it == m_groupTotals.cend() || group < 0 || std::size_t(group) >= it->size())
        return std::nullopt;
    return (*it)[std::size_t(group)];
}

QString Summaries::totalText(const QString& field, const QLocale& locale) const
{
    return text(total(field), field, locale);
}

QString Summaries::groupTotalText(int group, const QString& field, const QLocale& locale) const
{
    return text(groupTotal(group, field), field, locale);
}

QString Summaries::text(const std::optional<double>& sum, const QString& field,
                        const QLocale& locale) const
{
    return sum ? formatNumberPattern(*sum, m_patterns.value(field), locale) : QString();
}

} // namespace grid
