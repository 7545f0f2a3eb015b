/*
 * Keeps a summary kind and an optional footer pattern per field, computes totals for the whole
 * table and for each group of a GroupTree, and turns them into footer, caption and readable texts.
 * recompute fills m_totals and m_groupTotals, and total, groupTotal and every text method only
 * read them, so they show what the last recompute found. Values gather in Tally objects: innermost
 * groups tally their own records, while outer groups and the grand total merge the tallies inside
 * them. A field whose column is missing, or is not stored as numbers for any kind but Count, gets
 * entries without a value, and its value texts come out empty.
 */
#include "grid/engine/Summaries.h"

#include "grid/engine/NumberPattern.h"

#include <cstdint>
#include <limits>
#include <span>

namespace grid {

QString summaryKindName(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::Sum:
        return QStringLiteral("Sum");
    case SummaryKind::Minimum:
        return QStringLiteral("Minimum");
    case SummaryKind::Maximum:
        return QStringLiteral("Maximum");
    case SummaryKind::Count:
        return QStringLiteral("Count");
    case SummaryKind::Average:
        return QStringLiteral("Average");
    case SummaryKind::None:
        break;
    }
    // None, and any value outside the listed kinds, falls through to "None".
    return QStringLiteral("None");
}

bool summaryNeedsNumbers(SummaryKind kind)
{
    // Count only counts non-null rows, so it works on a column of any storage.
    return kind != SummaryKind::Count && kind != SummaryKind::None;
}

namespace {

// What a summary keeps of some values on the way: enough for every kind, and for an outer
// group to take in the tallies of the groups inside it.
struct Tally {
    // Kahan summation: money columns over a million rows should add up to the cent.
    double sum = 0;
    // The Kahan compensation: the excess the last addition added, which the next addition
    // subtracts.
    double carry = 0;
    // Infinities, so the first value always replaces them; an empty tally keeps them, but value()
    // reports nothing when count is 0.
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    std::uint64_t count = 0;

    // Worked case: with sum 1e16, adding 1 rounds back to 1e16 and leaves carry -1; adding 1 again
    // gives y = 2, and the sum becomes 1e16 + 2 exactly with carry 0.
    void add(double value)
    {
        const double y = value - carry;
        const double t = sum + y;
        carry = (t - sum) - y;
        sum = t;
    }
    // The inner sum and its pending correction are both added through add(), so the inner tally's
    // correction is not dropped.
    void merge(const Tally& inner)
    {
        add(inner.sum);
        add(-inner.carry);
        min = inner.min < min ? inner.min : min;
        max = inner.max > max ? inner.max : max;
        count += inner.count;
    }
    // Count gives a value even for no rows (0); every other kind has none without a non-null row.
    std::optional<double> value(SummaryKind kind) const
    {
        if (kind == SummaryKind::Count)
            return double(count);
        if (count == 0)
            return std::nullopt;
        switch (kind) {
        case SummaryKind::Sum:
            return sum;
        case SummaryKind::Minimum:
            return min;
        case SummaryKind::Maximum:
            return max;
        case SummaryKind::Average:
            return sum / double(count);
        default:
            return std::nullopt;
        }
    }
};

// Tallies the values of some rows, nulls left out, doing only what the kind needs: each kind
// has a loop of its own, so a sum costs what it always has. The loop works on locals: the tally's
// doubles could alias the column's, which would keep them out of registers.
template <SummaryKind Kind, typename Numbers>
void tallyRows(Tally& tally, const table::Column& column, const Numbers numbers,
               std::span<const std::uint32_t> rows)
{
    Tally local = tally;
    for (const std::uint32_t row : rows) {
        // Nulls are neither counted nor added, so an average divides by the non-null rows only.
        if (column.isNull(row))
            continue;
        ++local.count;
        if constexpr (Kind == SummaryKind::Sum || Kind == SummaryKind::Average)
            local.add(numbers[row]);
        if constexpr (Kind == SummaryKind::Minimum)
            local.min = numbers[row] < local.min ? numbers[row] : local.min;
        if constexpr (Kind == SummaryKind::Maximum)
            local.max = numbers[row] > local.max ? numbers[row] : local.max;
    }
    tally = local;
}

template <SummaryKind Kind>
void tallyRows(Tally& tally, const table::Column& column, std::span<const std::uint32_t> rows)
{
    // A count never reads a value, so it runs with a DoubleNumbers holding nullptr instead of
    // asking the column for numbers; the generic lambda below builds the loop for whatever number
    // view readNumbers passes.
    if constexpr (Kind == SummaryKind::Count)
        tallyRows<Kind>(tally, column, table::DoubleNumbers{nullptr}, rows);
    else
        column.readNumbers(
            [&](const auto numbers) { tallyRows<Kind>(tally, column, numbers, rows); });
}

void tally(SummaryKind kind, Tally& tally, const table::Column& column,
           std::span<const std::uint32_t> rows)
{
    switch (kind) {
    case SummaryKind::Sum:
        return tallyRows<SummaryKind::Sum>(tally, column, rows);
    case SummaryKind::Minimum:
        return tallyRows<SummaryKind::Minimum>(tally, column, rows);
    case SummaryKind::Maximum:
        return tallyRows<SummaryKind::Maximum>(tally, column, rows);
    case SummaryKind::Count:
        return tallyRows<SummaryKind::Count>(tally, column, rows);
    case SummaryKind::Average:
        return tallyRows<SummaryKind::Average>(tally, column, rows);
    case SummaryKind::None:
        return;
    }
}

// The column a kind can summarise: numbers for all but a count.
const table::Column* usableColumn(const table::Column* column, SummaryKind kind)
{
    // A null column stays null, and a numeric kind over a column not stored as numbers becomes
    // null too, so recompute stores no value for that field.
    if (column && summaryNeedsNumbers(kind) && column->storage() != table::Storage::Number)
        return nullptr;
    return column;
}

} // namespace

void Summaries::setSummary(const QString& field, const QString& pattern)
{
    // An empty pattern drops the field's summary altogether; any other pattern makes the field a
    // Sum, replacing a kind set earlier by setKind.
    if (pattern.isEmpty()) {
        m_kinds.remove(field);
        m_patterns.remove(field);
        return;
    }
    m_kinds.insert(field, SummaryKind::Sum);
    m_patterns.insert(field, pattern);
}

void Summaries::setKind(const QString& field, SummaryKind kind)
{
    // None removes only the kind; a pattern stored by setSummary stays in m_patterns.
    if (kind == SummaryKind::None)
        m_kinds.remove(field);
    else
        m_kinds.insert(field, kind);
}

QStringList Summaries::fields(const QStringList& columnOrder) const
{
    // Summarised fields in the given column order first, each once, then those missing from it in
    // m_kinds' own iteration order.
    QStringList fields;
    for (const QString& field : columnOrder)
        if (m_kinds.contains(field) && !fields.contains(field))
            fields.append(field);
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it)
        if (!fields.contains(it.key()))
            fields.append(it.key());
    return fields;
}

void Summaries::recompute(const GroupTree& tree, const ColumnOf& columnOf)
{
    // Dropping the previous results keeps fields no longer in m_kinds from leaving a total behind.
    m_totals.clear();
    m_groupTotals.clear();
    const int groups = tree.groupCount();
    const int innermost = tree.levelCount() - 1;
    std::vector<Tally> tallies;
    for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it) {
        const SummaryKind kind = it.value();
        const table::Column* column = usableColumn(columnOf(it.key()), kind);
        // An unusable field still gets entries, all without a value, so lookups find it.
        if (!column) {
            m_totals.insert(it.key(), std::nullopt);
            if (groups > 0)
                m_groupTotals.insert(
                    it.key(), std::vector<std::optional<double>>(static_cast<std::size_t>(groups)));
            continue;
        }
        // Ungrouped: one tally over all of the tree's records.
        if (groups == 0) {
            Tally all;
            tally(kind, all, *column, tree.records());
            m_totals.insert(it.key(), all.value(kind));
            continue;
        }
        // Groups are numbered in preorder: going backwards, a group's inner groups are all
        // complete before it is taken into its parent.
        tallies.assign(static_cast<std::size_t>(groups), Tally{});
        // Only innermost groups read rows; an outer group's tally starts empty and fills from
        // merges, so each row is read once per field.
        for (int g = 0; g < groups; ++g)
            if (tree.groupInfo(g).level == innermost)
                tally(kind, tallies[std::size_t(g)], *column, tree.recordsOf(g));
        Tally all;
        // With group 0 at the outer level and groups 1 and 2 inside it, 2 and then 1 merge into 0,
        // and only then does 0 merge into the grand total.
        for (int g = groups - 1; g >= 0; --g) {
            const int parent = tree.groupInfo(g).parent;
            (parent >= 0 ? tallies[std::size_t(parent)] : all).merge(tallies[std::size_t(g)]);
        }
        std::vector<std::optional<double>> values(static_cast<std::size_t>(groups));
        for (std::size_t g = 0; g < values.size(); ++g)
            values[g] = tallies[g].value(kind);
        m_totals.insert(it.key(), all.value(kind));
        m_groupTotals.insert(it.key(), std::move(values));
    }
}

std::optional<double> Summaries::total(const QString& field) const
{
    // A field that the last recompute did not see gives nullopt.
    return m_totals.value(field, std::nullopt);
}

std::optional<double> Summaries::groupTotal(int group, const QString& field) const
{
    const auto it = m_groupTotals.constFind(field);
    // An unknown field, a negative or out-of-range group, or an ungrouped tree (no group totals
    // stored) gives nullopt.
    if (it == m_groupTotals.cend() || group < 0 || std::size_t(group) >= it->size())
        return std::nullopt;
    return (*it)[std::size_t(group)];
}

QString Summaries::totalText(const QString& field, const CellFormat& format) const
{
    return text(total(field), field, format);
}

QString Summaries::groupTotalText(int group, const QString& field, const CellFormat& format) const
{
    return text(groupTotal(group, field), field, format);
}

QString Summaries::footerWord(SummaryKind kind)
{
    // Sum has no word, so a sum footer is the value alone.
    switch (kind) {
    case SummaryKind::Minimum:
        return QStringLiteral("Min: ");
    case SummaryKind::Maximum:
        return QStringLiteral("Max: ");
    case SummaryKind::Count:
        return QStringLiteral("Count: ");
    case SummaryKind::Average:
        return QStringLiteral("Avg: ");
    default:
        return {};
    }
}

QString Summaries::footerText(const QString& field, const CellFormat& format) const
{
    const QString value = totalText(field, format);
    // No total gives an empty footer, its word left out as well.
    return value.isEmpty() ? value : footerWord(kind(field)) + value;
}

QString Summaries::captionText(int group, const QString& field, const CellFormat& format) const
{
    const QString value = groupTotalText(group, field, format);
    if (value.isEmpty())
        return value;
    const SummaryKind k = kind(field);
    // A sum caption reads "Field: value"; any other reads "Minimum of Field: value".
    const QString name =
        k == SummaryKind::Sum ? field : summaryKindName(k) + QStringLiteral(" of ") + field;
    return name + QStringLiteral(": ") + value;
}

QString Summaries::readableText(const QString& field, const CellFormat& format) const
{
    const SummaryKind k = kind(field);
    // A field without a summary is shown by its name alone.
    if (k == SummaryKind::None)
        return field;
    const QString name = summaryKindName(k) + QStringLiteral(" of ") + field;
    const QString value = totalText(field, format);
    // Without a value the name stands alone, as in "Average of Hours".
    return value.isEmpty() ? name : name + QStringLiteral(": ") + value;
}

QString Summaries::text(const std::optional<double>& value, const QString& field,
                        const CellFormat& format) const
{
    if (!value)
        return {};
    // A count is a whole number whatever the field's values look like.
    if (kind(field) == SummaryKind::Count)
        return formatNumberPattern(*value, QStringLiteral("#,##0"), format.locale());
    // Without a pattern the value goes through the cell format's own number text.
    const QString pattern = m_patterns.value(field);
    return pattern.isEmpty() ? format.number(*value)
                             : formatNumberPattern(*value, pattern, format.locale());
}

} // namespace grid
