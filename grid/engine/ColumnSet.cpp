/*
 * Builds a ColumnSet ahead of a load: it stores the table and the locale, then creates one
 * ColumnData per column. Ranks of requested text fields and display texts of requested number and
 * date fields are forced here, so that costly work happens off the load path. A null table gives a
 * set with no columns.
 */
#include "grid/engine/ColumnSet.h"

#include "grid/engine/CellFormat.h"
#include "grid/engine/ColumnData.h"

namespace grid {

ColumnSet::ColumnSet() = default;
ColumnSet::ColumnSet(ColumnSet&&) noexcept = default;
ColumnSet& ColumnSet::operator=(ColumnSet&&) noexcept = default;
ColumnSet::~ColumnSet() = default;

ColumnSet prepareColumns(table::TablePtr table, const ColumnNeeds& needs)
{
    ColumnSet set;
    set.m_table = std::move(table);
    set.m_locale = needs.locale;
    if (!set.m_table)
        return set;
    const CellFormat format(needs.locale);
    for (const table::Column& column : set.m_table->columns()) {
        auto data = std::make_unique<ColumnData>(column);
        const QString field = column.qName();
        // Requests that do not fit the column's kind are ignored.
        if (data->isText() && needs.ranked.contains(field))
            data->rank(needs.locale);
        if (!data->isText() && needs.displayed.contains(field))
            data->foldedDisplay(format);
        set.m_columns.push_back(std::move(data));
    }
    return set;
}

} // namespace grid
