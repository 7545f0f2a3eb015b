#pragma once

#include "grid/engine/CellFormat.h"
#include "grid/engine/ColumnData.h"
#include "grid/engine/Filter.h"

#include <cstdint>
#include <vector>

namespace grid {

// One bit per table row.
using RowBits = std::vector<std::uint64_t>;

RowBits allRows(std::size_t rows);
void andInto(RowBits& into, const RowBits& other);

// The rows of a column that meet its filter: one pass over the column per condition.
RowBits scanColumnFilter(const ColumnFilter& filter, const ColumnData& data,
                         const CellFormat& format);
// The rows a filter on a field the table lacks lets through: a missing column is all nulls.
RowBits scanMissingColumn(const ColumnFilter& filter, std::size_t rows);

} // namespace grid
