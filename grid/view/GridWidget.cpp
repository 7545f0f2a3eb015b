#include "grid/view/GridWidget.h"

#include "grid/view/BlockSelector.h"
#include "grid/view/ColumnChooser.h"
#include "grid/view/FilterBuilderDialog.h"
#include "grid/view/FilterPanel.h"
#include "grid/view/FilterRow.h"
#include "grid/view/FindPanel.h"
#include "grid/view/FrozenColumns.h"
#include "grid/view/GridFooter.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridNavigator.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GroupByBox.h"
#include "grid/view/GroupsMenu.h"
#include "grid/view/HeaderMenu.h"
#include "grid/view/IndicatorHeader.h"
#include "grid/view/SummaryMenu.h"
#include "grid/view/ValueFilterPopup.h"
#include "work/WorkThreads.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace grid {

GridWidget::GridWidget(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Grid"));
    buildParts();
    setFocusProxy(m_view);
    connectParts();
    setGridStyleSheet(m_sheet);
    applyChange([] {});
}

GridWidget::~GridWidget()
{
    // The view must let go of the model before the engine behind it goes.
    m_view->setModel(nullptr);
}

void GridWidget::buildParts()
{
    m_model = new GridItemModel(m_engine, this);
    m_groupBox = new GroupByBox(this);
    m_view = new GridTableView(this);
    m_view->setModel(m_model);
    // The grid's own horizontal scroll bar sits below the footer, so the view's stays hidden
    // and the two are kept in step.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen = new FrozenColumns(
        m_view->gridHeader(), [this](int column) { return shownColumnWidth(column); }, this);
    m_view->setFrozenColumns(m_frozen);
    m_blockSelector = new BlockSelector(*m_view, m_engine, this);
    m_footer = new GridFooter(this);
    m_footer->hide();
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setAccessibleName(QStringLiteral("Horizontal scroll bar"));
    m_hbar->hide();
    m_filterPanel = new FilterPanel(this);
    m_filterPanel->hide();
    m_navigator = new GridNavigator(this);
    m_find = new FindPanel(this);
    m_chooser = new ColumnChooser(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_find);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    layout->addWidget(m_filterPanel);
    layout->addWidget(m_navigator);

    // Not in the layout: laid over the header's bottom margin by placeOverlays().
    m_filterRow = new FilterRow(this);
    header()->setFilterRowHeight(m_filterRow->preferredHeight());
    m_filterRow->raise();
}

GridHeader* GridWidget::header() const
{
    return m_view->gridHeader();
}

void GridWidget::connectParts()
{
    GridHeader* head = header();
    connect(m_view, &GridTableView::geometriesUpdated, this, [this] {
        syncScrollBar();
        placeOverlays();
    });
    connect(head, &QHeaderView::sectionResized, this, [this, head](int logical, int, int size) {
        // A column scrolled past beside frozen ones is hidden, not made narrow.
        if (!m_syncing && !m_frozen->isApplying() && !head->isSectionHidden(logical))
            m_engine.setColumnWidth(m_engine.fieldName(logical), size);
        placeOverlays();
    });
    // After the table view's own fit to the rows in view, which knows no footer.
    connect(head, &QHeaderView::sectionHandleDoubleClicked, this, &GridWidget::bestFit);
    connect(head, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (m_syncing)
            return;
        // The header has moved the section already; the engine owns the order, so the move is
        // applied there once the header has finished its mouse handling.
        QMetaObject::invokeMethod(
            this, [this, from, to] { moveColumn(from, to); }, Qt::QueuedConnection);
    });
    connect(head, &GridHeader::sortClicked, this,
            [this](int logical, Qt::KeyboardModifiers modifiers) {
                toggleSort(m_engine.fieldName(logical), modifiers & Qt::ShiftModifier);
            });
    connect(head, &GridHeader::filterButtonClicked, this,
            [this](int logical, const QPoint&) { openValueFilter(logical); });
    connect(head, &GridHeader::columnDragMoved, this, [this](int, const QPoint& globalPos) {
        m_groupBox->showDropLevel(m_groupBox->levelAtGlobal(globalPos));
    });
    connect(head, &GridHeader::columnDropped, this, &GridWidget::dropHeader);
    head->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(head, &QWidget::customContextMenuRequested, this, [this, head](const QPoint& pos) {
        showColumnMenu(head->logicalIndexAt(pos), head->viewport()->mapToGlobal(pos));
    });
    // The grid's scroll bar moves the view by pixels, or with frozen columns by columns.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_frozen->isActive())
            m_hbar->setValue(value);
        placeOverlays();
    });
    connect(m_hbar, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_frozen->isActive())
            m_frozen->setScrolled(value);
        else
            m_view->horizontalScrollBar()->setValue(value);
    });
    connect(m_frozen, &FrozenColumns::scrolledChanged, this, [this](int columns) {
        if (m_frozen->isActive())
            m_hbar->setValue(columns);
        placeOverlays();
    });

    connect(m_view, &GridTableView::focusedRowChanged, this, [this] { updateNavigator(); });
    connect(m_view, &GridTableView::groupToggleRequested, this,
            [this](int row) { setGroupExpanded(row, !m_engine.groupRow(row).expanded); });
    connect(m_view, &GridTableView::groupExpandRequested, this, &GridWidget::setGroupExpanded);
    connect(m_view, &GridTableView::groupExpandBelowRequested, this, &GridWidget::expandAllBelow);
    connect(m_groupBox, &GroupByBox::menuRequested, this, [this](const QPoint& globalPos) {
        GroupsMenu menu(*this);
        menu.exec(globalPos);
    });
    connect(m_view, &GridTableView::columnMenuRequested, this,
            [this](int column, const QPoint& globalPos) {
                // On a group row the menu is the column's summary, which the groups show.
                const int row = m_view->rowAt(m_view->viewport()->mapFromGlobal(globalPos).y());
                if (column >= 0 && row >= 0 && m_engine.isGroupRow(row))
                    showSummaryMenu(m_engine.fieldName(column), globalPos);
                else
                    showColumnMenu(column, globalPos);
            });
    connect(m_footer, &GridFooter::menuRequested, this, &GridWidget::showSummaryMenu);
    connect(m_footer, &GridFooter::cellNeeded, this,
            [this](const QString& field) { revealColumn(m_engine.columnOf(field)); });
    connect(m_view, &GridTableView::leaveUpRequested, this, [this](int column) {
        if (QLineEdit* edit = m_filterRow->editorAt(std::max(column, 0)))
            edit->setFocus(Qt::OtherFocusReason);
    });

    connect(m_filterRow, &FilterRow::filterEdited, this, &GridWidget::editFilterRowText);
    connect(m_filterRow, &FilterRow::columnNeeded, this, &GridWidget::revealColumn);
    connect(m_filterRow, &FilterRow::focusedColumnChanged, head, &GridHeader::setFocusedSection);
    connect(m_filterRow, &FilterRow::leaveRequested, this,
            [this] { m_view->setFocus(Qt::OtherFocusReason); });
    connect(m_groupBox, &GroupByBox::orderReversed, this,
            [this](int level) { toggleSort(m_engine.groupFields().value(level)); });
    connect(m_groupBox, &GroupByBox::levelMoved, this,
            [this](int from, int to) { groupBy(m_engine.groupFields().value(from), to); });
    connect(m_groupBox, &GroupByBox::levelRemoved, this,
            [this](int level) { ungroup(m_engine.groupFields().value(level)); });
    connect(m_filterPanel, &FilterPanel::clearRequested, this, &GridWidget::clearFilter);
    connect(m_filterPanel, &FilterPanel::customizeRequested, this, &GridWidget::openFilterBuilder);
    connect(m_navigator, &GridNavigator::clicked, this, &GridWidget::navigate);
}

// --- Changes -------------------------------------------------------------------------------

void GridWidget::applyChange(const std::function<void()>& change)
{
    const QModelIndex current = m_view->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    const QString field = current.isValid() ? m_engine.fieldName(current.column()) : QString();
    // The focus stays on the record it was on when a sort, filter or grouping moves it; a
    // reload gives the rows new identities, so there the position is kept instead.
    const table::TablePtr tableBefore = m_engine.table();
    const int recordBefore = current.isValid() ? m_engine.tableRow(row) : -1;
    // The parts follow the engine even when the change refuses with an exception.
    struct Sync {
        GridWidget* grid;
        int& row;
        QString field;
        ~Sync() { grid->syncParts(row, field); }
    } sync{this, row, field};
    m_model->change(change);
    if (recordBefore >= 0 && m_engine.table() == tableBefore) {
        const int moved = displayRowOf(recordBefore);
        if (moved >= 0)
            row = moved;
    }
}

int GridWidget::displayRowOf(int tableRow) const
{
    int row = 0;
    int found = -1;
    m_engine.groupTree().walk([&](int) { ++row; },
                              [&](std::uint32_t shown) {
                                  if (found < 0 && shown == std::uint32_t(tableRow))
                                      found = row;
                                  ++row;
                              });
    return found;
}

void GridWidget::syncParts(int row, const QString& field)
{
    m_syncing = true;
    restoreSectionOrder();
    applyColumnWidths();
    syncFrozenColumns();
    const QStringList fields = visibleFields();
    QList<Qt::SortOrder> groupOrders;
    for (const QString& grouped : m_engine.groupFields())
        groupOrders.append(m_engine.sortOrder(grouped).value_or(Qt::AscendingOrder));
    m_groupBox->setLevels(m_engine.groupFields(), groupOrders);
    m_filterRow->setFields(fields);
    QHash<int, Qt::SortOrder> marks;
    QSet<int> filtered;
    const QStringList filteredFields = m_engine.filteredFields();
    QList<FooterCell> footerCells;
    for (int column = 0; column < fields.size(); ++column) {
        m_filterRow->showText(fields[column], m_engine.filterRowText(fields[column]));
        if (const auto order = m_engine.sortOrder(fields[column]))
            marks.insert(column, *order);
        if (filteredFields.contains(fields[column]))
            filtered.insert(column);
        footerCells.append({fields[column], m_engine.footerText(column),
                            m_engine.footerReadableText(column), m_engine.isRightAligned(column)});
    }
    header()->setSortMarks(marks);
    header()->setFilteredSections(filtered);
    m_filterPanel->setFilterText(m_engine.filterText());
    m_filterPanel->setVisible(m_engine.hasFilter());
    m_footer->setCells(footerCells);
    m_footer->setFixedHeight(m_footer->preferredHeight());
    // Once the user has chosen a summary the footer stays, even with none left, so that the
    // cells to choose another from stay in reach.
    m_footer->setVisible(m_engine.hasFooter() || m_summariesChosen);

    const int rows = m_model->rowCount();
    if (rows > 0 && !fields.isEmpty()) {
        const int column = std::max(0, m_engine.columnOf(field));
        m_view->setCurrentIndex(
            m_model->index(std::clamp(row, 0, rows - 1), std::min(column, int(fields.size()) - 1)));
    }
    m_syncing = false;
    updateNavigator();
    updateTabOrder();
    placeOverlays();
}

QStringList GridWidget::visibleFields() const
{
    QStringList fields;
    for (int column = 0; column < m_engine.columnCount(); ++column)
        fields.append(m_engine.fieldName(column));
    return fields;
}

QStringList GridWidget::filterableFields() const
{
    QStringList fields = m_engine.groupFields();
    fields += visibleFields();
    // A hidden column's filter stays in force, so the builder must still reach it.
    for (const QString& field : m_engine.allFields())
        if (m_engine.isColumnHidden(field) && !fields.contains(field))
            fields.append(field);
    return fields;
}

void GridWidget::restoreSectionOrder()
{
    // The engine owns the column order and the model presents it; a header keeps its own
    // visual order across model resets, so a section the user dragged is put back here.
    GridHeader* head = header();
    for (int logical = 0; logical < head->count(); ++logical) {
        const int visual = head->visualIndex(logical);
        if (visual != logical)
            head->moveSection(visual, logical);
    }
}

int GridWidget::zeroWidth() const
{
    return QFontMetrics(m_sheet.font(GridElement::Content, font())).horizontalAdvance(u'0');
}

int GridWidget::shownColumnWidth(int column) const
{
    const int width = m_engine.columnWidth(m_engine.fieldName(column));
    return width >= 0 ? width : m_engine.defaultColumnWidth(column, zeroWidth());
}

void GridWidget::applyColumnWidths()
{
    for (int column = 0; column < m_engine.columnCount(); ++column)
        header()->resizeSection(column, shownColumnWidth(column));
}

void GridWidget::syncFrozenColumns()
{
    // The frozen columns are those up to a field, wherever it has moved; while that field is
    // not shown (hidden or grouped) nothing is frozen.
    const int count = m_frozenField.isEmpty() ? 0 : m_engine.columnOf(m_frozenField) + 1;
    if (count > 0)
        m_view->horizontalScrollBar()->setValue(0);
    m_frozen->setCount(count);
}

// --- Public operations ------------------------------------------------------------------------

void GridWidget::setColumns(const QList<ColumnSpec>& columns)
{
    applyChange([&] {
        QStringList fields;
        for (const ColumnSpec& spec : columns)
            fields.append(spec.field);
        m_engine.setColumns(fields);
        for (const ColumnSpec& spec : columns) {
            m_engine.setColumnWidth(spec.field, spec.width);
            if (spec.kind)
                m_engine.setColumnType(spec.field, *spec.kind, spec.maxLength);
        }
    });
}

void GridWidget::setTable(table::TablePtr table)
{
    swapTable(prepareColumns(std::move(table), m_engine.columnNeeds()));
}

void GridWidget::swapTable(ColumnSet prepared)
{
    m_bookmark = -1; // a reload gives the rows new identities
    ColumnSet previous;
    applyChange([&] { previous = m_engine.swapTable(std::move(prepared)); });
    if (!previous.table())
        return;
    // Nothing here refers to the old rows any more; whoever else holds them (an export under
    // way) keeps them alive as long as it needs them.
    auto leftovers = std::make_shared<ColumnSet>(std::move(previous));
    // Freeing a large table is computation: see work/WorkThreads.h.
    work::computations().start([leftovers]() mutable { leftovers.reset(); });
}

void GridWidget::clearRows()
{
    setTable(nullptr);
}

void GridWidget::setFooterSummary(const QString& field, const QString& pattern)
{
    applyChange([&] { m_engine.setFooterSummary(field, pattern); });
}

void GridWidget::setSummaryKind(const QString& field, SummaryKind kind)
{
    m_summariesChosen = true;
    applyChange([&] { m_engine.setSummaryKind(field, kind); });
}

void GridWidget::setGridStyleSheet(const GridStyleSheet& sheet)
{
    m_sheet = sheet;
    m_model->setGridStyleSheet(sheet);
    m_view->applyGridStyleSheet(sheet);
    m_groupBox->applyGridStyleSheet(sheet);
    m_filterPanel->applyGridStyleSheet(sheet);
    m_footer->applyGridStyleSheet(sheet);
    m_filterRow->applyGridStyleSheet(sheet);
    m_navigator->applyGridStyleSheet(sheet);
    header()->setFilterRowHeight(m_filterRow->preferredHeight());
    m_syncing = true;
    applyColumnWidths(); // the Content font sizes the default widths
    m_syncing = false;
    placeOverlays();
}

void GridWidget::setRefreshEnabled(bool enabled)
{
    m_navigator->setRefreshEnabled(enabled);
}

void GridWidget::setFilterRowText(const QString& field, const QString& text)
{
    applyChange([&] { m_engine.setFilterRowText(field, text); });
}

void GridWidget::setFilterGroups(std::vector<FilterGroup> groups)
{
    applyChange([&] { m_engine.setFilterGroups(std::move(groups)); });
}

void GridWidget::editFilterRowText(const QString& field, const QString& text)
{
    // The box being typed into stays where it is: the rows' change must not take the view
    // sideways, to the focused cell's column or (no row left) to the first one.
    const int pixels = m_view->horizontalScrollBar()->value();
    const int columns = m_frozen->scrolled();
    setFilterRowText(field, text);
    if (m_frozen->isActive())
        m_frozen->setScrolled(columns);
    else
        m_view->horizontalScrollBar()->setValue(pixels);
    revealColumn(m_engine.columnOf(field));
}

void GridWidget::revealColumn(int column)
{
    if (column < 0 || column >= m_engine.columnCount())
        return;
    const int room = m_view->viewport()->width();
    if (m_frozen->isActive()) {
        m_frozen->reveal(column, room);
        return;
    }
    QScrollBar* bar = m_view->horizontalScrollBar();
    const int left = header()->sectionPosition(column);
    const int right = left + header()->sectionSize(column);
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + room)
        bar->setValue(std::min(left, right - room));
}

void GridWidget::setColumnFilter(const QString& field, const ColumnFilter& filter)
{
    applyChange([&] { m_engine.setColumnFilter(field, filter); });
}

void GridWidget::clearFilter()
{
    applyChange([&] { m_engine.clearFilter(); });
}

void GridWidget::toggleSort(const QString& field, bool addKey)
{
    applyChange([&] { m_engine.toggleSort(field, addKey); });
}

void GridWidget::setSortOrder(const QString& field, Qt::SortOrder order)
{
    applyChange([&] { m_engine.setSortKeys({SortKey{field, order}}); });
}

void GridWidget::clearSort()
{
    applyChange([&] { m_engine.clearSort(); });
}

void GridWidget::groupBy(const QString& field, int level)
{
    applyChange([&] { m_engine.groupBy(field, level); });
}

void GridWidget::ungroup(const QString& field)
{
    applyChange([&] { m_engine.ungroup(field); });
}

void GridWidget::setGroupExpanded(int row, bool expanded)
{
    if (row < 0 || row >= m_engine.rowCount() || !m_engine.isGroupRow(row))
        return;
    // The group row keeps the focus, whatever it opens or closes beneath it.
    m_view->setCurrentIndex(m_model->index(
        row, m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0));
    applyChange([&] { m_engine.setExpanded(row, expanded); });
}

void GridWidget::expandAll()
{
    applyChange([&] { m_engine.expandAll(); });
}

void GridWidget::collapseAll()
{
    applyChange([&] { m_engine.collapseAll(); });
}

void GridWidget::expandAllBelow(int row)
{
    if (row < 0 || row >= m_engine.rowCount() || !m_engine.isGroupRow(row))
        return;
    m_view->setCurrentIndex(m_model->index(
        row, m_view->currentIndex().isValid() ? m_view->currentIndex().column() : 0));
    applyChange([&] { m_engine.expandSubtree(row); });
}

void GridWidget::moveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_engine.columnCount()
        || to >= m_engine.columnCount()) {
        applyChange([] {}); // puts a header that moved on its own back in the engine's order
        return;
    }
    applyChange([&] { m_engine.moveColumn(from, to); });
}

int GridWidget::columnWidth(const QString& field) const
{
    const int column = m_engine.columnOf(field);
    return column < 0 ? -1 : header()->sectionSize(column);
}

void GridWidget::setColumnHidden(const QString& field, bool hidden)
{
    applyChange([&] { m_engine.setColumnHidden(field, hidden); });
}

void GridWidget::bestFit(int column)
{
    const QString field = m_engine.fieldName(column);
    if (field.isEmpty())
        return;
    int width = std::max(m_view->sizeHintForColumn(column), header()->sectionSizeHint(column));
    if (const QLabel* total = m_footer->cell(field); total && m_footer->isVisible())
        width = std::max(width, total->sizeHint().width() + 2);
    setColumnWidth(field, std::max(width, header()->minimumSectionSize()));
}

void GridWidget::freezeColumnsUpTo(const QString& field)
{
    const int count = field.isEmpty() ? 0 : m_engine.columnOf(field) + 1;
    if (!field.isEmpty() && count == 0)
        return; // not a column in view
    // The columns that were at the view's left edge stay there, beside the frozen ones.
    int first = count;
    if (!m_frozen->isActive()) {
        const int offset = m_view->horizontalScrollBar()->value();
        while (first < m_engine.columnCount() && header()->sectionPosition(first) < offset)
            ++first;
    } else {
        first = m_frozen->count() + m_frozen->scrolled();
    }
    m_frozenField = field;
    m_syncing = true;
    syncFrozenColumns();
    m_frozen->setScrolled(std::max(0, first - count));
    m_syncing = false;
    syncScrollBar();
    placeOverlays();
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
}

void GridWidget::setColumnWidth(const QString& field, int pixels)
{
    m_engine.setColumnWidth(field, pixels);
    m_syncing = true;
    applyColumnWidths();
    m_syncing = false;
    placeOverlays();
}

int GridWidget::focusedRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void GridWidget::setFocusedRow(int row)
{
    const int rows = m_model->rowCount();
    if (rows == 0 || m_model->columnCount() == 0)
        return;
    const QModelIndex current = m_view->currentIndex();
    m_view->setCurrentIndex(
        m_model->index(std::clamp(row, 0, rows - 1), current.isValid() ? current.column() : 0));
}

void GridWidget::navigate(NavigatorButton button)
{
    const int row = focusedRow();
    const int page = m_view->rowsPerPage();
    switch (button) {
    case NavigatorButton::First:
        setFocusedRow(0);
        break;
    case NavigatorButton::PriorPage:
        setFocusedRow(row - page);
        break;
    case NavigatorButton::Prior:
        setFocusedRow(row - 1);
        break;
    case NavigatorButton::Next:
        setFocusedRow(row + 1);
        break;
    case NavigatorButton::NextPage:
        setFocusedRow(row + page);
        break;
    case NavigatorButton::Last:
        setFocusedRow(m_model->rowCount() - 1);
        break;
    case NavigatorButton::Refresh:
        emit refreshRequested();
        break;
    case NavigatorButton::SaveBookmark:
        if (row >= 0 && !m_engine.isGroupRow(row)) {
            m_bookmark = m_engine.tableRow(row);
            updateNavigator();
        }
        break;
    case NavigatorButton::GotoBookmark:
        goToBookmark();
        break;
    case NavigatorButton::Filter:
        openFilterBuilder();
        break;
    default:
        break; // editing buttons: the grid is read-only
    }
}

void GridWidget::goToBookmark()
{
    if (m_bookmark >= 0)
        focusRecord(m_bookmark);
}

void GridWidget::focusRecord(int tableRow)
{
    if (!m_engine.passesFilter(tableRow))
        return;
    if (displayRowOf(tableRow) < 0)
        applyChange([&] { m_engine.revealRecord(tableRow); });
    setFocusedRow(displayRowOf(tableRow));
}

void GridWidget::openValueFilter(int column)
{
    const QString field = m_engine.fieldName(column);
    if (field.isEmpty())
        return;
    // The list opens on what the column's condition lets through, whoever set it: a value list
    // picked here, a pattern typed in the filter row, a condition of the builder.
    const ValueList list = m_engine.valueList(column);
    ValueList::Counts values = list.counts();
    const QStringList passing = list.passing(values.values);
    auto* popup =
        new ValueFilterPopup(field, values.values, passing, m_engine.columnFilter(field).isEmpty(),
                             this, std::move(values.counts));
    connect(popup, &ValueFilterPopup::applied, this,
            [this, field](const QStringList& values, bool all) {
                setColumnFilter(field, all ? ColumnFilter() : ColumnFilter::inList(values));
            });
    const QRect section(header()->sectionViewportPosition(column), 0, header()->sectionSize(column),
                        header()->sectionHeight());
    QPoint at = header()->viewport()->mapToGlobal(section.bottomLeft());
    if (const QScreen* screen = this->screen())
        at.setX(std::min(at.x(), screen->availableGeometry().right() - popup->width()));
    popup->move(at);
    popup->show();
}

void GridWidget::dropHeader(int logical, const QPoint& globalPos)
{
    m_groupBox->showDropLevel(-1);
    if (m_chooser->takeColumn(m_engine.fieldName(logical), globalPos))
        return;
    const int level = m_groupBox->levelAtGlobal(globalPos);
    if (level >= 0)
        groupBy(m_engine.fieldName(logical), level);
}

void GridWidget::openFilterBuilder()
{
    QList<FieldCondition> conditions;
    std::vector<FilterGroup> groups;
    for (const QString& field : m_engine.filteredFields()) {
        const ColumnFilter filter = m_engine.columnFilter(field);
        // The builder's plain conditions are ANDed: a field's OR of conditions opens as a group.
        if (filter.join == ColumnFilter::Join::Or && filter.conditions.size() > 1) {
            FilterGroup either;
            for (const FilterCondition& condition : filter.conditions)
                either.terms.push_back({{field, condition}, {}});
            groups.push_back(std::move(either));
            continue;
        }
        for (const FilterCondition& condition : filter.conditions)
            conditions.append({field, condition});
    }
    for (const FilterGroup& group : m_engine.filterGroups())
        groups.push_back(group);
    FilterBuilderDialog dialog(filterableFields(), conditions, groups, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QHash<QString, ColumnFilter> filters;
    QStringList order;
    for (const FieldCondition& item : dialog.conditions()) {
        if (!filters.contains(item.field))
            order.append(item.field);
        filters[item.field].conditions.append(item.condition);
    }
    applyChange([&] {
        for (const QString& field : m_engine.filteredFields())
            if (!filters.contains(field))
                m_engine.setColumnFilter(field, {});
        for (const QString& field : order) {
            // An unchanged column keeps its filter as it was (and its filter-row text).
            if (m_engine.columnFilter(field).conditions != filters[field].conditions)
                m_engine.setColumnFilter(field, filters[field]);
        }
        m_engine.setFilterGroups(dialog.groups());
    });
}

void GridWidget::showColumnMenu(int column, const QPoint& globalPos)
{
    HeaderMenu menu(*this, column);
    menu.exec(globalPos);
}

void GridWidget::showSummaryMenu(const QString& field, const QPoint& globalPos)
{
    if (field.isEmpty())
        return;
    SummaryMenu menu(*this, field);
    menu.exec(globalPos);
}

// --- Geometry ---------------------------------------------------------------------------------

void GridWidget::placeOverlays()
{
    GridHeader* head = header();
    QWidget* headViewport = head->viewport();
    const QPoint origin = headViewport->mapTo(this, QPoint(0, head->sectionHeight()));
    m_filterRow->setGeometry(origin.x(), origin.y(), headViewport->width(),
                             head->filterRowHeight());
    m_filterRow->placeEditors(head);
    m_filterRow->raise();
    if (m_footer->isVisible()) {
        const int left = headViewport->mapTo(this, QPoint(0, 0)).x();
        m_footer->placeCells(head, left - m_footer->x(), headViewport->width());
    }
}

void GridWidget::syncScrollBar()
{
    const QScrollBar* inner = m_view->horizontalScrollBar();
    const int viewportWidth = m_view->viewport()->width();
    if (m_frozen->isActive()) {
        // A step per column scrolled past beside the frozen ones.
        m_hbar->setRange(0, m_frozen->maxScrolled(viewportWidth));
        m_hbar->setPageStep(m_frozen->pageColumns(viewportWidth));
        m_hbar->setSingleStep(1);
        m_hbar->setValue(m_frozen->scrolled());
    } else {
        m_hbar->setRange(inner->minimum(), inner->maximum());
        m_hbar->setPageStep(inner->pageStep());
        m_hbar->setSingleStep(inner->singleStep());
        m_hbar->setValue(inner->value());
    }
    // Showing or hiding the bar changes the layout, and this runs while the layout is placing
    // the view: the change waits until the layout pass has ended.
    const bool needed = m_hbar->maximum() > m_hbar->minimum();
    if (needed == m_hbar->isHidden())
        QMetaObject::invokeMethod(
            m_hbar, [this] { m_hbar->setHidden(m_hbar->maximum() <= m_hbar->minimum()); },
            Qt::QueuedConnection);
}

void GridWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeOverlays();
}

void GridWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        header()->setFilterRowHeight(m_filterRow->preferredHeight());
        m_syncing = true;
        applyColumnWidths();
        m_syncing = false;
        placeOverlays();
    }
}

void GridWidget::updateNavigator()
{
    const int row = focusedRow();
    m_navigator->setPosition(row, m_model->rowCount());
    // The info panel counts records, not group rows.
    m_navigator->setRecordPosition(m_engine.recordNumber(row), m_engine.filteredRowCount());
    m_navigator->setAvailable(row >= 0 && !m_engine.isGroupRow(row),
                              m_bookmark >= 0 && m_engine.passesFilter(m_bookmark),
                              m_engine.table() != nullptr);
}

void GridWidget::updateTabOrder()
{
    // The rows first: they are the grid's place in its window's tab order. Then what lies below
    // them, left to right, and the group levels. The filter editors close the grid's part of the
    // chain without being tab stops (Up on the first row reaches them, Tab walks among them),
    // so that a grid of many columns is not a long walk between its window's controls.
    QList<QWidget*> chain{m_view};
    for (const QString& field : m_filterRow->fields())
        if (QLabel* total = m_footer->cell(field); total && total->focusPolicy() != Qt::NoFocus)
            chain.append(total);
    chain.append(m_filterPanel->clearButton());
    chain.append(m_filterPanel->textLabel());
    chain.append(m_filterPanel->customizeButton());
    for (int i = 0; i < navigatorButtonCount; ++i)
        chain.append(m_navigator->button(NavigatorButton(i)));
    chain.append(m_navigator->infoPanel());
    for (QToolButton* level : m_groupBox->levelButtons())
        chain.append(level);
    for (const QString& field : m_filterRow->fields())
        chain.append(m_filterRow->editor(field));
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

} // namespace grid
