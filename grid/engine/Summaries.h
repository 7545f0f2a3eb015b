#pragma once

#include "grid/engine/GroupTree.h"
#include "table/Column.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace grid {

// The grid's summaries: a sum per footer field over the records that pass the filter, and the
// same sum per group (the group totals beside a group row's count), each shown with its field's
// pattern such as "#,##0". Nulls are left out; a sum over no value is no sum (nullopt), shown
// as "". The sums are worked out by recompute() whenever the records or their groups change,
// so that painting a footer or a group row only reads them.
class Summaries {
public:
    // The table column behind a field, or nullptr (the table lacks it, or there are no rows).
    using ColumnOf = std::function<const table::Column*(const QString& field)>;

    // Adds, changes or (with an empty pattern) removes a field's summary. The sums are those of
    // the last recompute() until the next one.
    void setSummary(const QString& field, const QString& pattern);
    bool isEmpty() const { return m_patterns.isEmpty(); }
    bool contains(const QString& field) const { return m_patterns.contains(field); }
    QString pattern(const QString& field) const { return m_patterns.value(field); }
    // The fields with a summary: those of the given column order first, in that order, then any
    // other (a summary of a field that is not a column of the grid still counts).
    QStringList fields(const QStringList& columnOrder) const;

    // Sums every summary again over the tree's records and over each of its groups. A field
    // whose column is missing or holds no numbers has no sum.
    void recompute(const GroupTree& tree, const ColumnOf& columnOf);

    std::optional<double> total(const QString& field) const;
    std::optional<double> groupTotal(int group, const QString& field) const;
    // The same as text, with the field's pattern in the locale's separators ("" for no sum).
    QString totalText(const QString& field, const QLocale& locale) const;
    QString groupTotalText(int group, const QString& field, const QLocale& locale) const;

private:
    QString text(const std::optional<double>& sum, const QString& field,
                 const QLocale& locale) const;

    QHash<QString, QString> m_patterns;
    QHash<QString, std::optional<double>> m_totals;
    QHash<QString, std::vector<std::optional<double>>> m_groupTotals; // per field, by group
};

} // namespace grid
