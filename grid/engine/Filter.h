#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace grid {

// The operators of one column's filter. Texts compare without regard to case; numbers and
// dates are typed in the locale's formats and compare by value. Like takes "%" (any run of
// characters, also none) and "_" (exactly one character). Blank means null or an empty text.
enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Like,
    NotLike,
    IsBlank,
    IsNotBlank,
    InList,
};

struct FilterCondition {
    FilterOperator op = FilterOperator::Equal;
    // The operand as the user typed it (unused by IsBlank, IsNotBlank and InList).
    QString value;
    // InList: values as cells show them; an empty text stands for the blanks.
    QStringList values;

    bool operator==(const FilterCondition&) const = default;
};

// One column's filter, edited alike by the filter row, the header drop-down and the builder.
// Conditions of different columns always combine with AND; within a column, by join.
struct ColumnFilter {
    enum class Join { And, Or };

    Join join = Join::And;
    QList<FilterCondition> conditions;
    // The raw filter-row text when the filter row made this filter, else empty.
    QString rowText;

    bool isEmpty() const { return conditions.isEmpty(); }
    bool operator==(const ColumnFilter&) const = default;

    // The filter-row rule: empty text = no filter; a text holding "%" or "_" = Like; else Equal.
    static ColumnFilter fromRowText(const QString& text);
    // The header drop-down: the picked values ("" = blanks).
    static ColumnFilter inList(const QStringList& values);
    static ColumnFilter single(FilterOperator op, const QString& value = {});
};

// SQL-like names used in the filter panel: "=", "<>", "LIKE", "IS BLANK", "IN", ...
QString operatorText(FilterOperator op);

} // namespace grid
