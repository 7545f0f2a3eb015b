/*
 * Each query walks the columns in their stored order: name lookup stops at the first match, memory
 * is summed, and the shape records one size entry per column.
 */
#include "table/Table.h"

namespace table {

Table::Table(std::vector<Column> columns) : m_columns(std::move(columns))
{
}

int Table::indexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name() == name)
            return static_cast<int>(i);
    // Only reached when no name matches, including for a table with no columns.
    return -1;
}

std::size_t Table::memoryBytes() const
{
    std::size_t total = 0;
    for (const Column& c : m_columns)
        total += c.memoryBytes();
    return total;
}

TableShape Table::shape() const
{
    TableShape shape;
    shape.reserve(m_columns.size());
    for (const Column& c : m_columns)
        shape.push_back({c.name(), c.storage(), c.size(), c.appendedTextBytes()});
    return shape;
}

void Table::shrinkToFit()
{
    for (Column& c : m_columns)
        c.shrinkToFit();
}

} // namespace table
