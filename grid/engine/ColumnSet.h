#pragma once

#include "table/Table.h"

#include <QLocale>
#include <QStringList>

#include <memory>
#include <vector>

namespace grid {

class ColumnData;

// What to make for a table beyond the case-folded copies of its texts: the collation ranks of
// the text fields that are sorted, grouped or filtered, and the folded display texts of the
// number and date fields that are filtered, in the grid's locale.
struct ColumnNeeds {
    QStringList ranked;
    QStringList displayed;
    QLocale locale;
};

// A table together with what the grid engine derives from each of its columns on every load.
// Made by prepareColumns() on any thread, ahead of the load, so that taking a large table in is
// quick; handed back by GridEngine::swapTable() with the rows it replaced, so that their memory
// can be given back on another thread as well. Move-only; used by one thread at a time.
class ColumnSet {
public:
    ColumnSet();
    ColumnSet(ColumnSet&&) noexcept;
    ColumnSet& operator=(ColumnSet&&) noexcept;
    ~ColumnSet();

    const table::TablePtr& table() const { return m_table; }

private:
    friend class GridEngine;
    friend ColumnSet prepareColumns(table::TablePtr table, const ColumnNeeds& needs);

    table::TablePtr m_table;
    std::vector<std::unique_ptr<ColumnData>> m_columns;
    QLocale m_locale; // the locale of the ranks and display texts made
};

ColumnSet prepareColumns(table::TablePtr table, const ColumnNeeds& needs = {});

} // namespace grid
