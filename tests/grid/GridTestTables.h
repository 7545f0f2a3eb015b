/*
 * Builds a small immutable table from column definitions and literal rows: each ColumnDef becomes
 * a table::Column, every row's cells are appended to those columns one by one according to which
 * alternative each Cell holds, and the finished columns are moved into a shared const Table.
 */
#pragma once

// Small typed tables for the grid suites, written row by row as literals.

#include "table/Table.h"

#include <QDate>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gridtest {

// One cell: null, text, number or date.
using Cell = std::variant<std::monostate, std::string, double, QDate>;

struct ColumnDef {
    std::string name;
    table::ValueKind kind;
    // Left at 0 unless a definition gives a length, and passed on to the column unchanged.
    int maxLength = 0;
};

inline table::TablePtr makeTable(const std::vector<ColumnDef>& columns,
                                 const std::vector<std::vector<Cell>>& rows)
{
    std::vector<table::Column> built;
    for (const ColumnDef& def : columns)
        built.emplace_back(def.name, def.kind, def.maxLength);
    for (const auto& row : rows) {
        // Each row must hold at least as many cells as there are columns, since row[c] is read
        // unchecked; cells past the last column are ignored.
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Cell& cell = row[c];
            table::Column& column = built[c];
            if (std::holds_alternative<std::monostate>(cell))
                column.appendNull();
            else if (const auto* text = std::get_if<std::string>(&cell))
                column.appendText(*text);
            else if (const auto* number = std::get_if<double>(&cell))
                column.appendNumber(*number);
            else
                column.appendDate(static_cast<std::int32_t>(std::get<QDate>(cell).toJulianDay()));
        }
    }
    return std::make_shared<const table::Table>(std::move(built));
}

} // namespace gridtest
