/*
 * Builds column filters in the shapes the filter row, the header drop-down and the builder use,
 * and names each operator for display.
 */
#include "grid/engine/Filter.h"

namespace grid {

ColumnFilter ColumnFilter::fromRowText(const QString& text)
{
    ColumnFilter filter;
    // Empty text gives a filter with no conditions, which counts as no filter.
    if (text.isEmpty())
        return filter;
    // "a%c" or "a_c" becomes Like, while "abc" becomes Equal.
    const bool pattern = text.contains(QLatin1Char('%')) || text.contains(QLatin1Char('_'));
    filter.conditions.append({pattern ? FilterOperator::Like : FilterOperator::Equal, text, {}});
    // Only filters made from the filter row keep rowText, so other editors leave it empty.
    filter.rowText = text;
    return filter;
}

ColumnFilter ColumnFilter::inList(const QStringList& values)
{
    ColumnFilter filter;
    filter.conditions.append({FilterOperator::InList, {}, values});
    return filter;
}

ColumnFilter ColumnFilter::single(FilterOperator op, const QString& value)
{
    ColumnFilter filter;
    filter.conditions.append({op, value, {}});
    return filter;
}

QString operatorText(FilterOperator op)
{
    switch (op) {
    case FilterOperator::Equal:
        return QStringLiteral("=");
    case FilterOperator::NotEqual:
        return QStringLiteral("<>");
    case FilterOperator::Less:
        return QStringLiteral("<");
    case FilterOperator::LessOrEqual:
        return QStringLiteral("<=");
    case FilterOperator::Greater:
        return QStringLiteral(">");
    case FilterOperator::GreaterOrEqual:
        return QStringLiteral(">=");
    case FilterOperator::Like:
        return QStringLiteral("LIKE");
    case FilterOperator::NotLike:
        return QStringLiteral("NOT LIKE");
    case FilterOperator::IsBlank:
        return QStringLiteral("IS BLANK");
    case FilterOperator::IsNotBlank:
        return QStringLiteral("IS NOT BLANK");
    case FilterOperator::InList:
        return QStringLiteral("IN");
    }
    // Reached only for a value outside the listed operators, which gets an empty name.
    return {};
}

} // namespace grid
