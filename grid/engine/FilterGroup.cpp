/*
 * Evaluates and writes out filter groups, which are nested AND/OR trees of single-field
 * conditions. scanFilterGroup walks the terms depth first. It scans each leaf as a one-condition
 * column filter over its field's column, or as an all-null column when the lookup finds none, and
 * merges the per-term row masks by the group's join. filterGroupText walks the same tree to build
 * the panel text, and fieldsOf walks it to list the fields named.
 */
#include "grid/engine/FilterGroup.h"

#include "grid/engine/FilterText.h"

namespace grid {

namespace {

// Fields come out in the order they first appear, including those inside brackets. A repeat is
// skipped by the linear contains check.
void collectFields(const FilterGroup& group, QStringList& fields)
{
    for (const FilterTerm& term : group.terms) {
        if (term.isBracket())
            collectFields(term.bracket, fields);
        else if (!fields.contains(term.condition.field))
            fields.append(term.condition.field);
    }
}

RowBits scanCondition(const FieldCondition& item, std::size_t rows, const ColumnLookup& dataOf,
                      const CellFormat& format)
{
    // The condition is wrapped in a one-condition filter so the column scanner can be reused. With
    // a single condition, the filter's join makes no difference.
    ColumnFilter single;
    single.conditions.append(item.condition);
    const ColumnData* data = dataOf(item.field);
    return data ? scanColumnFilter(single, *data, format) : scanMissingColumn(single, rows);
}

} // namespace

QStringList fieldsOf(const FilterGroup& group)
{
    QStringList fields;
    collectFields(group, fields);
    return fields;
}

RowBits scanFilterGroup(const FilterGroup& group, std::size_t rows, const ColumnLookup& dataOf,
                        const CellFormat& format)
{
    const bool any = group.join == FilterGroup::Join::Or;
    // An empty group constrains nothing, whatever its join.
    if (group.isEmpty())
        return allRows(rows);
    // Or starts from no rows and each term adds rows. And starts from all rows and each term
    // removes rows. For example, terms keeping rows {1,2} and {2,3} give {1,2,3} under Or and {2}
    // under And.
    RowBits result = any ? RowBits((rows + 63) / 64, 0) : allRows(rows);
    for (const FilterTerm& term : group.terms) {
        const RowBits bits = term.isBracket() ? scanFilterGroup(term.bracket, rows, dataOf, format)
                                              : scanCondition(term.condition, rows, dataOf, format);
        if (any) {
            for (std::size_t w = 0; w < result.size(); ++w)
                result[w] |= bits[w];
        } else {
            andInto(result, bits);
        }
    }
    return result;
}

QString filterGroupText(const FilterGroup& group,
                        const std::function<bool(const QString& field)>& numberField,
                        const CellFormat& format)
{
    QStringList parts;
    for (const FilterTerm& term : group.terms) {
        if (term.isBracket()) {
            parts.append(QLatin1Char('(') + filterGroupText(term.bracket, numberField, format)
                         + QLatin1Char(')'));
            continue;
        }
        ColumnFilter single;
        single.conditions.append(term.condition.condition);
        const QString& field = term.condition.field;
        QString text = columnFilterText(field, single, numberField(field), format);
        // A value list with the blanks reads "f IN (...) OR f IS BLANK": bracket it, so that
        // its OR does not bind to the conditions around it.
        const FilterCondition& c = term.condition.condition;
        // Only a list holding both the empty value and at least one other value is written with an
        // OR. A list of blanks alone reads just "f IS BLANK".
        const bool valuesAndBlanks = c.op == FilterOperator::InList && c.values.contains(QString())
                                     && c.values.size() > c.values.count(QString());
        // A lone term needs no bracket, since nothing surrounds it.
        if (group.terms.size() > 1 && valuesAndBlanks)
            text = QLatin1Char('(') + text + QLatin1Char(')');
        parts.append(text);
    }
    return parts.join(group.join == FilterGroup::Join::Or ? QStringLiteral(" OR ")
                                                          : QStringLiteral(" AND "));
}

} // namespace grid
