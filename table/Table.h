#pragma once

#include "table/Column.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// The size of one column of a fetched table: what a later fetch of the same statement reserves
// for the column of that name and storage, so that its buffers are allocated once instead of
// growing by doubling (each growth copies the buffer and leaves up to half of it unused). Memory
// reserved and never written is never touched, so a smaller result costs no more for it.
struct ColumnSize {
    std::string name;
    Storage storage = Storage::Text;
    std::size_t rows = 0;
    std::size_t textBytes = 0; // every row's text back to back
};
using TableShape = std::vector<ColumnSize>;

// A fully fetched result: named typed columns of equal length. Immutable once published
// through TablePtr, so a statement, a grid and an export can share it without copies.
class Table {
public:
    Table() = default;
    explicit Table(std::vector<Column> columns);

    std::size_t rowCount() const { return m_columns.empty() ? 0 : m_columns.front().size(); }
    std::size_t columnCount() const { return m_columns.size(); }
    const Column& column(std::size_t index) const { return m_columns[index]; }
    Column& column(std::size_t index) { return m_columns[index]; }
    const std::vector<Column>& columns() const { return m_columns; }
    // Index of the column with this exact name, or -1.
    int indexOf(std::string_view name) const;
    void addColumn(Column column) { m_columns.push_back(std::move(column)); }
    std::size_t memoryBytes() const;
    TableShape shape() const;
    // Gives back every column's growth slack; call once the fetch is complete.
    void shrinkToFit();

private:
    std::vector<Column> m_columns;
};

using TablePtr = std::shared_ptr<const Table>;

} // namespace table
