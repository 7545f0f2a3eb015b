// Placeholder implementation: shows the table's rows in load order, without filter, sorting or
// grouping. Replaced by the real engine.
#include "grid/engine/GridEngine.h"

namespace grid {

struct GridEngine::State {
    QStringList fields;
};

GridEngine::GridEngine() : m_state(std::make_unique<State>()), m_locale(QLocale::system()) {}
GridEngine::~GridEngine() = default;

void GridEngine::setColumns(const QStringList& fields) { m_state->fields = fields; }
void GridEngine::setTable(table::TablePtr table)
{
    m_table = std::move(table);
    if (m_state->fields.isEmpty() && m_table)
        for (const auto& c : m_table->columns())
            m_state->fields.append(c.qName());
}
void GridEngine::setLocale(const QLocale& locale) { m_locale = locale; }
int GridEngine::columnCount() const { return static_cast<int>(m_state->fields.size()); }
QString GridEngine::fieldName(int column) const { return m_state->fields.value(column); }
int GridEngine::columnOf(const QString& field) const { return static_cast<int>(m_state->fields.indexOf(field)); }
const table::Column* GridEngine::tableColumn(int column) const
{
    if (!m_table)
        return nullptr;
    const int i = m_table->indexOf(fieldName(column).toStdString());
    return i < 0 ? nullptr : &m_table->column(static_cast<std::size_t>(i));
}
table::ValueKind GridEngine::columnKind(int column) const
{
    const auto* c = tableColumn(column);
    return c ? c->kind() : table::ValueKind::LongText;
}
int GridEngine::columnMaxLength(int column) const
{
    const auto* c = tableColumn(column);
    return c ? c->maxLength() : 0;
}
bool GridEngine::isRightAligned(int column) const
{
    return table::storageOf(columnKind(column)) == table::Storage::Number;
}
void GridEngine::moveColumn(int from, int to) { m_state->fields.move(from, to); }
void GridEngine::setColumnWidth(const QString&, int) {}
int GridEngine::columnWidth(const QString&) const { return -1; }
int GridEngine::defaultColumnWidth(int column, int zeroWidth) const
{
    return defaultColumnWidth(columnKind(column), columnMaxLength(column), zeroWidth);
}
int GridEngine::defaultColumnWidth(table::ValueKind kind, int maxLength, int zeroWidth)
{
    const int chars = kind == table::ValueKind::Text && maxLength > 0 ? maxLength : 10;
    return std::max(20, chars * zeroWidth + 4);
}
int GridEngine::rowCount() const { return loadedRowCount(); }
int GridEngine::loadedRowCount() const { return m_table ? static_cast<int>(m_table->rowCount()) : 0; }
int GridEngine::filteredRowCount() const { return loadedRowCount(); }
bool GridEngine::isGroupRow(int) const { return false; }
int GridEngine::tableRow(int row) const { return row; }
GroupRowInfo GridEngine::groupRow(int) const { return {}; }
QString GridEngine::groupRowText(int) const { return {}; }
QString GridEngine::displayText(int row, int column) const
{
    const auto* c = tableColumn(column);
    return c ? cellText(*c, static_cast<std::size_t>(row)) : QString();
}
QString GridEngine::cellText(const table::Column& column, std::size_t row) const { return column.asText(row); }
std::vector<std::int32_t> GridEngine::expandedDisplayList() const
{
    std::vector<std::int32_t> rows(static_cast<std::size_t>(loadedRowCount()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::int32_t>(i);
    return rows;
}
GroupRowInfo GridEngine::groupInfo(GroupId) const { return {}; }
QString GridEngine::groupText(GroupId) const { return {}; }
void GridEngine::setFilterRowText(const QString&, const QString&) {}
QString GridEngine::filterRowText(const QString&) const { return {}; }
void GridEngine::setColumnFilter(const QString&, const ColumnFilter&) {}
ColumnFilter GridEngine::columnFilter(const QString&) const { return {}; }
QStringList GridEngine::filteredFields() const { return {}; }
bool GridEngine::hasFilter() const { return false; }
void GridEngine::clearFilter() {}
QString GridEngine::filterText() const { return {}; }
QStringList GridEngine::distinctValues(int) const { return {}; }
void GridEngine::toggleSort(const QString&, bool) {}
void GridEngine::setSortKeys(const QList<SortKey>& keys) { m_sortKeys = keys; }
std::optional<Qt::SortOrder> GridEngine::sortOrder(const QString&) const { return std::nullopt; }
void GridEngine::clearSort() { m_sortKeys.clear(); }
void GridEngine::groupBy(const QString&, int) {}
void GridEngine::ungroup(const QString&) {}
void GridEngine::clearGrouping() {}
QStringList GridEngine::groupFields() const { return {}; }
void GridEngine::setExpanded(int, bool) {}
void GridEngine::toggleExpanded(int) {}
void GridEngine::expandAll() {}
void GridEngine::collapseAll() {}
void GridEngine::setFooterSummary(const QString&, const QString&) {}
bool GridEngine::hasFooter() const { return false; }
QString GridEngine::footerText(int) const { return {}; }
std::optional<double> GridEngine::footerSum(int) const { return std::nullopt; }
QString GridEngine::footerPattern(int) const { return {}; }
double GridEngine::sum(int) const { return 0; }

QString formatNumberPattern(double value, const QString&, const QLocale& locale)
{
    return locale.toString(value, 'f', 0);
}

} // namespace grid
