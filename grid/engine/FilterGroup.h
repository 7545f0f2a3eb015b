#pragma once

#include "grid/engine/CellFormat.h"
#include "grid/engine/ColumnData.h"
#include "grid/engine/Filter.h"
#include "grid/engine/FilterScan.h"

#include <QString>

#include <functional>
#include <vector>

namespace grid {

// A condition on a named field, as the filter builder lists them.
struct FieldCondition {
    QString field;
    FilterCondition condition;

    bool operator==(const FieldCondition&) const = default;
};

struct FilterTerm;

// Conditions across fields under one join, with brackets:
//   departament = 'HR' OR (salar > 5000 AND functia LIKE 'Ing%')
// The filter builder makes these. A grid's whole filter is its per-field filters (the filter
// row's and the drop-downs') and its groups, all ANDed: a group never reaches into a field's
// own filter, so the filter row keeps showing and editing just that part. The builder offers
// one level of brackets inside a group; evaluation and text take any depth.
struct FilterGroup {
    using Join = ColumnFilter::Join;

    Join join = Join::Or;
    std::vector<FilterTerm> terms;

    bool isEmpty() const { return terms.empty(); }
    bool operator==(const FilterGroup& other) const;
};

// One condition, or a bracket of further terms when the bracket is not empty.
struct FilterTerm {
    FieldCondition condition;
    FilterGroup bracket;

    bool isBracket() const { return !bracket.isEmpty(); }
    bool operator==(const FilterTerm& other) const
    {
        return condition == other.condition && bracket == other.bracket;
    }
};

inline bool FilterGroup::operator==(const FilterGroup& other) const
{
    return join == other.join && terms == other.terms;
}

// The fields a group's conditions name, each once, in order.
QStringList fieldsOf(const FilterGroup& group);

// A field's typed column, or nullptr when the table lacks the field.
using ColumnLookup = std::function<const ColumnData*(const QString& field)>;

// The rows a group lets through: one row mask per condition, combined word by word.
RowBits scanFilterGroup(const FilterGroup& group, std::size_t rows, const ColumnLookup& dataOf,
                        const CellFormat& format);

// The group as the filter panel shows it; brackets are written where they stand.
QString filterGroupText(const FilterGroup& group,
                        const std::function<bool(const QString& field)>& numberField,
                        const CellFormat& format);

} // namespace grid
