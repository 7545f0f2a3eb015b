/*
 * Renders filters as SQL-like text. conditionText picks a shape for each condition by its operator
 * and writes operands through operandText. columnFilterText joins one field's conditions,
 * filterRowText chooses what the field's filter-row cell shows, and wholeFilterText brackets the
 * per-field texts and ANDs them.
 */
#include "grid/engine/FilterText.h"

namespace grid {

namespace {

QString quoted(const QString& text)
{
    QString escaped = text;
    // Each single quote is doubled so the quoting stays unambiguous: O'Neil becomes 'O''Neil'.
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString operandText(const QString& value, bool numberField, const CellFormat& format)
{
    // In a number field, an operand that parses as a number is written trimmed and unquoted.
    // Anything else, and every operand in other fields, is quoted.
    return numberField && format.parseNumber(value) ? value.trimmed() : quoted(value);
}

QString inListText(const QString& field, const QStringList& listed, bool numberField,
                   const CellFormat& format)
{
    QStringList values;
    bool blanks = false;
    for (const QString& value : listed) {
        // Empty values stand for blanks. For example, {"1", "", "2"} in number field id gives "id
        // IN (1, 2) OR id IS BLANK", while {""} alone gives "id IS BLANK".
        if (value.isEmpty())
            blanks = true;
        else
            values.append(operandText(value, numberField, format));
    }
    QString text;
    if (!values.isEmpty())
        text = field + QLatin1String(" IN (") + values.join(QLatin1String(", ")) + QLatin1Char(')');
    if (blanks)
        text += (text.isEmpty() ? QString() : QStringLiteral(" OR ")) + field
                + QLatin1String(" IS BLANK");
    // An empty list still yields text: "f IN ()".
    return text.isEmpty() ? field + QLatin1String(" IN ()") : text;
}

QString conditionText(const QString& field, const FilterCondition& condition, bool numberField,
                      const CellFormat& format)
{
    const QString op = operatorText(condition.op);
    switch (condition.op) {
    case FilterOperator::IsBlank:
    case FilterOperator::IsNotBlank:
        return field + QLatin1Char(' ') + op;
    case FilterOperator::Like:
    case FilterOperator::NotLike:
        return field + QLatin1Char(' ') + op + QLatin1Char(' ') + quoted(condition.value);
    case FilterOperator::InList:
        return inListText(field, condition.values, numberField, format);
    default:
        return field + QLatin1Char(' ') + op + QLatin1Char(' ')
               + operandText(condition.value, numberField, format);
    }
}

} // namespace

QString columnFilterText(const QString& field, const ColumnFilter& filter, bool numberField,
                         const CellFormat& format)
{
    QStringList parts;
    for (const FilterCondition& condition : filter.conditions)
        parts.append(conditionText(field, condition, numberField, format));
    const QString join =
        filter.join == ColumnFilter::Join::Or ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    return parts.join(join);
}

QString filterRowText(const QString& field, const ColumnFilter& filter, bool numberField,
                      const CellFormat& format)
{
    // The checks run in order. A stored row text wins over anything derived, and a lone equality
    // shows just its value.
    if (filter.isEmpty())
        return {};
    if (!filter.rowText.isEmpty())
        return filter.rowText;
    if (filter.conditions.size() == 1 && filter.conditions.front().op == FilterOperator::Equal)
        return filter.conditions.front().value;
    // Made by the drop-down or the builder: show it without the field name.
    QString text = columnFilterText(field, filter, numberField, format);
    // Every "field " occurrence is removed, so "name LIKE 'ion%'" becomes "LIKE 'ion%'".
    text.replace(field + QLatin1Char(' '), QString());
    return text;
}

QString wholeFilterText(const QStringList& columnFilterTexts)
{
    QStringList parts;
    for (const QString& text : columnFilterTexts)
        parts.append(QLatin1Char('(') + text + QLatin1Char(')'));
    return parts.join(QLatin1String(" AND "));
}

} // namespace grid
