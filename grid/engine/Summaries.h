#pragma once

#include "grid/engine/CellFormat.h"
#include "grid/engine/GroupTree.h"
#include "table/Column.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace grid {

// What a footer cell and the group rows show of a field: the sum, the smallest or largest
// value, how many values there are, or their average, over the records that pass the filter.
enum class SummaryKind { None, Sum, Minimum, Maximum, Count, Average };

// Every kind, in the order a menu offers them.
inline constexpr SummaryKind summaryKinds[] = {SummaryKind::Sum,     SummaryKind::Minimum,
                                               SummaryKind::Maximum, SummaryKind::Count,
                                               SummaryKind::Average, SummaryKind::None};

// The kind's name as the grid's menus and reading names word it: "Sum", "Minimum", ...
QString summaryKindName(SummaryKind kind);
// Whether the kind needs numbers (Count counts the values of any column).
bool summaryNeedsNumbers(SummaryKind kind);

// The grid's summaries: one per field at most, over the records that pass the filter, and the
// same per group (beside a group row's count). Each is shown with its field's number format, a
// pattern such as "#,##0" (none: as the cells show numbers); a count is a whole number. Nulls
// are left out: a count counts the values, and a sum, minimum, maximum or average over no value
// is no value (nullopt), shown as "". The values are worked out by recompute() whenever the
// records or their groups change, so that painting a footer or a group row only reads them.
class Summaries {
public:
    // The table column behind a field, or nullptr (the table lacks it, or there are no rows).
    using ColumnOf = std::function<const table::Column*(const QString& field)>;

    // A designed summary: a sum of the field shown with a pattern, which becomes the field's
    // number format; an empty pattern removes both.
    void setSummary(const QString& field, const QString& pattern);
    // The user's choice for a field; None removes its summary but keeps its number format, for
    // a later choice. The values are those of the last recompute() until the next one.
    void setKind(const QString& field, SummaryKind kind);
    SummaryKind kind(const QString& field) const { return m_kinds.value(field, SummaryKind::None); }
    bool isEmpty() const { return m_kinds.isEmpty(); }
    bool contains(const QString& field) const { return m_kinds.contains(field); }
    // The field's number format ("" for the cells' general format).
    QString pattern(const QString& field) const { return m_patterns.value(field); }
    // The fields with a summary: those of the given column order first, in that order, then any
    // other (a summary of a field that is not a column of the grid still counts).
    QStringList fields(const QStringList& columnOrder) const;

    // Works every summary out again over the tree's records and over each of its groups, in one
    // pass over the records per field: the innermost groups are tallied from their records and
    // each outer group from the groups inside it. A field whose column is missing has no value;
    // one that holds no numbers has none but a count.
    void recompute(const GroupTree& tree, const ColumnOf& columnOf);

    std::optional<double> total(const QString& field) const;
    std::optional<double> groupTotal(int group, const QString& field) const;
    // The value as a number in the field's format ("" for no value).
    QString totalText(const QString& field, const CellFormat& format) const;
    QString groupTotalText(int group, const QString& field, const CellFormat& format) const;
    // What a footer cell shows: a sum as its number alone, as designed footers show it, another
    // kind after a short word ("Min: 1.234", "Count: 12"); "" for no value.
    QString footerText(const QString& field, const CellFormat& format) const;
    // A group caption's part: "ore: 3.500" for a sum, "Average of ore: 1.250" for another kind;
    // "" for no value.
    QString captionText(int group, const QString& field, const CellFormat& format) const;
    // The footer cell as a screen reader reads it: "Sum of ore: 3.500", or the field's name
    // alone without a summary.
    QString readableText(const QString& field, const CellFormat& format) const;
    // The footer's short word for a kind, with its separator: "" for a sum, "Min: ", ...
    static QString footerWord(SummaryKind kind);

private:
    QString text(const std::optional<double>& value, const QString& field,
                 const CellFormat& format) const;

    QHash<QString, SummaryKind> m_kinds;
    QHash<QString, QString> m_patterns;
    QHash<QString, std::optional<double>> m_totals;
    QHash<QString, std::vector<std::optional<double>>> m_groupTotals; // per field, by group
};

} // namespace grid
