// The grid widget: filter row, info panel, row colours, reloads, widths, keyboard, navigator,
// grouping by drop, the header's drop-down and the accessibility of its parts.

#include "grid/GridTestTables.h"
#include "grid/view/FilterPanel.h"
#include "grid/view/FilterRow.h"
#include "grid/view/GridFooter.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridNavigator.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "grid/view/GroupByBox.h"
#include "grid/view/ValueFilterPopup.h"

#include <QAccessible>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

const QColor evenRow(0xD9, 0xEA, 0xF7);
const QColor oddRow(0xEA, 0xF3, 0xFB);
const QColor groupRow(0xF1, 0xEF, 0xE2);
const QColor selection(0x31, 0x6A, 0xC5);
const QColor inactive(0xA4, 0xC4, 0xEB);

// A sheet of the test's own for the colour cases: each row kind in a colour of its own.
grid::GridStyleSheet rowColorSheet()
{
    grid::GridStyleSheet sheet(QStringLiteral("rows"));
    using E = grid::GridElement;
    sheet.setStyle(E::ContentEven, {evenRow, Qt::black, {}});
    sheet.setStyle(E::ContentOdd, {oddRow, Qt::black, {}});
    sheet.setStyle(E::Group, {groupRow, {}, {}});
    sheet.setStyle(E::Selection, {selection, Qt::white, {}});
    sheet.setStyle(E::Inactive, {inactive, {}, {}});
    return sheet;
}

table::TablePtr people()
{
    return makeTable({{"nume", ValueKind::Text, 30},
                      {"dept", ValueKind::Text, 10},
                      {"marca", ValueKind::Integer},
                      {"note", ValueKind::LongText}},
                     {
                         {std::string("AB"), std::string("IT"), 1.0, std::string("x")},
                         {std::string("ABC"), std::string("HR"), 2.0, Cell{}},
                         {std::string("Dan"), std::string("IT"), 3.0, std::string("tab\there")},
                         {std::string("Eva"), std::string("HR"), 4.0, Cell{}},
                         {Cell{}, std::string("IT"), 5.0, Cell{}},
                     });
}

// The same statement re-run: one row more.
table::TablePtr peopleReloaded()
{
    return makeTable({{"nume", ValueKind::Text, 30},
                      {"dept", ValueKind::Text, 10},
                      {"marca", ValueKind::Integer},
                      {"note", ValueKind::LongText}},
                     {
                         {std::string("AB"), std::string("IT"), 1.0, Cell{}},
                         {std::string("ABC"), std::string("HR"), 2.0, Cell{}},
                         {std::string("Dan"), std::string("IT"), 3.0, Cell{}},
                         {std::string("Eva"), std::string("HR"), 4.0, Cell{}},
                         {Cell{}, std::string("IT"), 5.0, Cell{}},
                         {std::string("Ana"), std::string("IT"), 6.0, Cell{}},
                     });
}

QList<grid::ColumnSpec> columns()
{
    return {{"nume", -1}, {"dept", -1}, {"marca", 60}, {"note", -1}};
}

// A shown grid with the sample rows, the rows focused.
struct Fixture {
    QWidget window;
    grid::GridWidget* grid;

    Fixture()
    {
        window.resize(800, 500);
        grid = new grid::GridWidget(&window);
        grid->setGridStyleSheet(rowColorSheet());
        grid->setGeometry(0, 0, 800, 500);
        grid->setColumns(columns());
        grid->setTable(people());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->tableView()->setFocus();
    }

    QAbstractItemModel* model() const { return grid->tableView()->model(); }
    int rows() const { return model()->rowCount(); }
    QString cell(int row, const QString& field) const
    {
        return model()->index(row, grid->engine().columnOf(field)).data().toString();
    }
    QStringList column(const QString& field) const
    {
        QStringList values;
        for (int row = 0; row < rows(); ++row)
            values.append(cell(row, field));
        return values;
    }
    QLineEdit* filterEditor(const QString& field) const { return grid->filterRow()->editor(field); }
    QString info() const { return grid->navigator()->infoText(); }
    QToolButton* button(grid::NavigatorButton which) const
    {
        return grid->navigator()->button(which);
    }

    // Carries a header with the mouse and lets it go at a global position: press on the
    // section, move out of the header, release.
    void dragHeader(const QString& field, const QPoint& globalDrop) const
    {
        QWidget* viewport = grid->header()->viewport();
        const int column = grid->engine().columnOf(field);
        const QPoint press(grid->header()->sectionViewportPosition(column) + 8,
                           grid->header()->sectionHeight() / 2);
        const QPoint drop = viewport->mapFromGlobal(globalDrop);
        QTest::mousePress(viewport, Qt::LeftButton, {}, press);
        QTest::mouseMove(viewport, press + QPoint(0, -2));  // not yet a drag
        QTest::mouseMove(viewport, QPoint(press.x(), -20)); // out of the header, upwards
        QTest::mouseMove(viewport, drop);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, drop);
    }
    // The same with a group level's button.
    void dragLevel(int level, const QPoint& globalDrop) const
    {
        QToolButton* button = grid->groupByBox()->levelButtons().value(level);
        QVERIFY(button);
        const QPoint press = button->rect().center();
        const QPoint drop = button->mapFromGlobal(globalDrop);
        QTest::mousePress(button, Qt::LeftButton, {}, press);
        QTest::mouseMove(button, press + QPoint(2, 0)); // not yet a drag
        QTest::mouseMove(button, drop);
        QTest::mouseRelease(button, Qt::LeftButton, {}, drop);
    }
    // A global point in the group-by box, left of a level's button (or right of them all).
    QPoint inGroupBox(int beforeLevel) const
    {
        grid::GroupByBox* box = grid->groupByBox();
        const auto& buttons = box->levelButtons();
        const int x = beforeLevel < buttons.size() ? buttons[beforeLevel]->geometry().left() + 2
                                                   : box->width() - 20;
        return box->mapToGlobal(QPoint(x, box->height() / 2));
    }

    // The colour painted at the right end of a row's "nume" cell (left-aligned text leaves it
    // blank).
    QColor paintedRowColor(int row) const
    {
        grid::GridTableView* view = grid->tableView();
        const QRect rect = view->visualRect(model()->index(row, grid->engine().columnOf("nume")));
        const QImage image = view->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(
            QPoint(int((rect.right() - 4) * ratio), int(rect.center().y() * ratio)));
    }
};

// Pixels of a widget's picture within a rectangle that are darker than the light backgrounds of
// the rows and the filter row: painted text (the filter row's hint is grey).
int darkPixels(QWidget* widget, const QRect& area)
{
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(int(x * ratio), int(y * ratio))) < 230)
                ++dark;
    return dark;
}

// Whether the group-by box shows its level buttons, all of them laid out (new buttons show once
// the event loop has run).
bool levelsShown(const grid::GroupByBox* box, int count)
{
    const auto& buttons = box->levelButtons();
    return buttons.size() == count
           && std::all_of(buttons.begin(), buttons.end(),
                          [](const QToolButton* b) { return b->isVisible(); });
}

// A tall table: 60 rows numbered 1 to 60.
table::TablePtr manyRows()
{
    std::vector<std::vector<Cell>> rows;
    for (int i = 1; i <= 60; ++i)
        rows.push_back(
            {std::string("R") + std::to_string(i), std::string("IT"), double(i), Cell{}});
    return makeTable({{"nume", ValueKind::Text, 30},
                      {"dept", ValueKind::Text, 10},
                      {"marca", ValueKind::Integer},
                      {"note", ValueKind::LongText}},
                     rows);
}

} // namespace

class GridViewTest : public QObject {
    Q_OBJECT

private slots:
    void beforeTheFirstLoadOnlyHeadersShow();
    void emptyTextAndFilterHintArePainted();
    void filterRowTypingAppliesAtEveryKeystroke();
    void rowColorsAlternateByDisplayPosition();
    void focusedRowTakesSelectionOrInactive();
    void reloadKeepsFilterSortGroupingOrderAndWidths();
    void defaultAndGivenColumnWidths();
    void headerClickSortsAndReverses();
    void keyboardMovesAndCopies();
    void groupByDropAndGroupRowKeys();
    void groupLevelButtonsReverseMoveAndRemove();
    void navigatorButtonsFollowThePosition();
    void bookmarkReturnsToItsRow();
    void headerDropDownPicksValues();
    void headerDropDownKeepsATypedFilter();
    void pastedFilterTextIsTakenWhole();
    void pageButtonsMoveByTheRowsShown();
    void footerSummaryIsReadable();
    void groupRowShowsAndReadsItsTotal();
    void everyControlHasAnAccessibleName();
    void tabWalksThePartsInOrder();
    void filterRowAndFooterFollowTheColumns();
    void focusStaysOnItsRecord();
    void groupingRefusesForeignColumnsAndKeepsKeyboardFocus();
    void infoPanelCountsRecordsNotGroupRows();
    void dropDownArrowShowsWhereWanted();
    void groupByBoxHintIsReadable();
};

void GridViewTest::beforeTheFirstLoadOnlyHeadersShow()
{
    QWidget window;
    auto* grid = new grid::GridWidget(&window);
    grid->setColumns(columns());
    window.resize(600, 300);
    grid->resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(grid->tableView()->model()->rowCount(), 0);
    QCOMPARE(grid->header()->count(), 4);
    QCOMPARE(grid->header()->model()->headerData(0, Qt::Horizontal).toString(), QString("nume"));
    QVERIFY(grid->groupByBox()->isVisible());
    QCOMPARE(grid->groupByBox()->placeholderText(),
             QString("Drag a column header here to group by that column"));
    QCOMPARE(grid->filterRow()->editor("nume")->placeholderText(),
             QString("Click here to define a filter"));
    QVERIFY(grid->filterRow()->editor("dept")->isVisible());
    QCOMPARE(grid->tableView()->noDataText(), QString("<No data to display>"));
    QVERIFY(grid->navigator()->isVisible());
    QCOMPARE(grid->navigator()->infoText(), QString("0 of 0"));
    QVERIFY(!grid->filterPanel()->isVisible());

    // A closed query after a load: the same picture.
    grid->setTable(people());
    QCOMPARE(grid->tableView()->model()->rowCount(), 5);
    grid->clearRows();
    QCOMPARE(grid->tableView()->model()->rowCount(), 0);
    QCOMPARE(grid->header()->count(), 4);
    QCOMPARE(grid->navigator()->infoText(), QString("0 of 0"));
}

void GridViewTest::emptyTextAndFilterHintArePainted()
{
    Fixture f;
    f.grid->clearRows();
    // "<No data to display>" across the top of the empty rows.
    grid::GridTableView* view = f.grid->tableView();
    const QFontMetrics metrics = view->fontMetrics();
    const int textWidth = metrics.horizontalAdvance(view->noDataText());
    const QRect noData((view->viewport()->width() - textWidth) / 2, 8, textWidth,
                       metrics.height() + 4);
    QVERIFY(darkPixels(view->viewport(), noData) > 20);
    // The filter row's hint, while no editor holds text or the focus; typing takes it away.
    grid::FilterRow* row = f.grid->filterRow();
    const QRect hint(30, 2, 100, row->height() - 4); // right of where typed text begins
    QVERIFY(darkPixels(row, hint) > 20);
    QLineEdit* nume = f.filterEditor("nume");
    nume->setFocus();
    QTest::keyClick(nume, Qt::Key_X);
    QCOMPARE(darkPixels(row, hint), 0);
}

void GridViewTest::filterRowTypingAppliesAtEveryKeystroke()
{
    Fixture f;
    QLineEdit* nume = f.filterEditor("nume");
    QVERIFY(nume);
    nume->setFocus();
    QTest::keyClick(nume, Qt::Key_A);
    QCOMPARE(f.rows(), 0); // "a" equals no name
    QVERIFY(f.grid->filterPanel()->isVisible());
    QTest::keyClick(nume, Qt::Key_B);
    QCOMPARE(f.column("nume"), QStringList{"AB"});
    QCOMPARE(f.info(), QString("1 of 1"));
    QTest::keyClick(nume, Qt::Key_Percent);
    QCOMPARE(f.column("nume"), (QStringList{"AB", "ABC"}));
    QCOMPARE(f.info(), QString("1 of 2"));
    QCOMPARE(f.grid->filterPanel()->filterText(), f.grid->engine().filterText());
    QVERIFY(f.grid->filterPanel()->filterText().contains("ab%"));

    // A second column narrows further (AND); clearing it widens again.
    QLineEdit* dept = f.filterEditor("dept");
    dept->setFocus();
    QTest::keyClicks(dept, "hr");
    QCOMPARE(f.column("nume"), QStringList{"ABC"});
    dept->selectAll();
    QTest::keyClick(dept, Qt::Key_Backspace);
    QCOMPARE(f.column("nume"), (QStringList{"AB", "ABC"}));

    // Emptying the last cell removes the filter and hides the panel; the clear button does too.
    nume->setFocus();
    nume->selectAll();
    QTest::keyClick(nume, Qt::Key_Delete);
    QCOMPARE(f.rows(), 5);
    QVERIFY(!f.grid->filterPanel()->isVisible());
    QCOMPARE(f.info(), QString("2 of 5")); // the focus stayed on ABC, the record it was on
    QTest::keyClicks(nume, "eva");
    QCOMPARE(f.rows(), 1);
    f.grid->filterPanel()->clearButton()->click();
    QCOMPARE(f.rows(), 5);
    QCOMPARE(nume->text(), QString());
    QVERIFY(!f.grid->filterPanel()->isVisible());
}

void GridViewTest::rowColorsAlternateByDisplayPosition()
{
    Fixture f;
    const auto background = [&](int row) {
        return f.model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    f.grid->setSortOrder("marca", Qt::DescendingOrder);
    QCOMPARE(f.column("marca"), (QStringList{"5", "4", "3", "2", "1"}));
    QCOMPARE(background(0), evenRow);
    QCOMPARE(background(1), oddRow);
    QCOMPARE(background(2), evenRow);
    QCOMPARE(f.paintedRowColor(1), oddRow);
    QCOMPARE(f.paintedRowColor(2), evenRow);

    // The filter drops "4": "3" moves up into the second position and takes the odd colour.
    f.grid->setColumnFilter("marca",
                            grid::ColumnFilter::single(grid::FilterOperator::NotEqual, "4"));
    QCOMPARE(f.column("marca"), (QStringList{"5", "3", "2", "1"}));
    QCOMPARE(background(1), oddRow);
    QCOMPARE(f.paintedRowColor(1), oddRow);
    QCOMPARE(f.paintedRowColor(2), evenRow);

    // Group rows count as positions and take the Group colour:
    // [HR] 2 [IT] 5 3 1
    f.grid->groupBy("dept");
    f.grid->expandAll();
    QCOMPARE(f.column("marca"), (QStringList{"", "2", "", "5", "3", "1"}));
    const QList<QColor> expected{groupRow, oddRow, groupRow, oddRow, evenRow, oddRow};
    for (int row = 0; row < f.rows(); ++row)
        QCOMPARE(background(row), expected[row]);
    QCOMPARE(f.paintedRowColor(3), oddRow);
    QCOMPARE(f.paintedRowColor(4), evenRow);
}

void GridViewTest::focusedRowTakesSelectionOrInactive()
{
    Fixture f;
    f.grid->setFocusedRow(1);
    QTRY_VERIFY(f.grid->tableView()->hasFocus());
    QCOMPARE(f.paintedRowColor(1), selection);
    QCOMPARE(f.paintedRowColor(0), evenRow);
    // Typing in the filter row takes the focus from the rows; the focused row stays marked.
    f.filterEditor("dept")->setFocus();
    QTRY_VERIFY(!f.grid->tableView()->hasFocus());
    QCOMPARE(f.paintedRowColor(1), inactive);
}

void GridViewTest::reloadKeepsFilterSortGroupingOrderAndWidths()
{
    Fixture f;
    f.filterEditor("dept")->setFocus();
    QTest::keyClicks(f.filterEditor("dept"), "it");
    f.grid->setSortOrder("marca", Qt::DescendingOrder);
    // Column moved and resized by dragging the header.
    f.grid->header()->moveSection(3, 1); // "note" before "dept"
    QTRY_COMPARE(f.grid->engine().fieldName(1), QString("note"));
    QCOMPARE(f.grid->header()->visualIndex(1), 1); // the header follows the engine's order again
    f.grid->header()->resizeSection(f.grid->engine().columnOf("nume"), 133);
    QCOMPARE(f.column("marca"), (QStringList{"5", "3", "1"}));

    f.grid->setTable(peopleReloaded());
    QCOMPARE(f.column("marca"), (QStringList{"6", "5", "3", "1"}));
    QCOMPARE(f.filterEditor("dept")->text(), QString("it"));
    QVERIFY(f.grid->filterPanel()->isVisible());
    QCOMPARE(f.grid->engine().sortOrder("marca"), std::optional(Qt::DescendingOrder));
    QCOMPARE(f.grid->columnWidth("nume"), 133);
    QCOMPARE(f.grid->header()->model()->headerData(1, Qt::Horizontal).toString(), QString("note"));

    // Grouping survives too, and its box still shows the level.
    f.grid->groupBy("dept");
    f.grid->setTable(people());
    QCOMPARE(f.grid->engine().groupFields(), QStringList{"dept"});
    QCOMPARE(f.grid->groupByBox()->levels(), QStringList{"dept"});
    QCOMPARE(f.grid->engine().groupRowText(0), QString("dept : IT (3)"));
}

void GridViewTest::defaultAndGivenColumnWidths()
{
    Fixture f;
    const grid::GridStyleSheet sheet = f.grid->gridStyleSheet();
    const int zero = QFontMetrics(sheet.font(grid::GridElement::Content, f.grid->font()))
                         .horizontalAdvance(u'0');
    QVERIFY(zero > 0);
    QCOMPARE(f.grid->columnWidth("nume"), 30 * zero + 4); // text of at most 30 characters
    QCOMPARE(f.grid->columnWidth("dept"), 10 * zero + 4);
    QCOMPARE(f.grid->columnWidth("note"), 10 * zero + 4); // long text: 10 characters
    QCOMPARE(f.grid->columnWidth("marca"), 60);           // a width of its own

    // Kinds declared before any rows arrive size the columns from the start, and the first
    // rows change nothing.
    grid::GridWidget fresh;
    fresh.setColumns({{"nume", -1, ValueKind::Text, 30},
                      {"dept", -1, ValueKind::Text, 10},
                      {"marca", -1, ValueKind::Integer},
                      {"note", -1, ValueKind::LongText}});
    const QList<int> before{fresh.columnWidth("nume"), fresh.columnWidth("dept"),
                            fresh.columnWidth("marca"), fresh.columnWidth("note")};
    QCOMPARE(before, (QList<int>{30 * zero + 4, 10 * zero + 4, 10 * zero + 4, 10 * zero + 4}));
    fresh.setTable(people());
    QCOMPARE((QList<int>{fresh.columnWidth("nume"), fresh.columnWidth("dept"),
                         fresh.columnWidth("marca"), fresh.columnWidth("note")}),
             before);
}

void GridViewTest::headerClickSortsAndReverses()
{
    Fixture f;
    grid::GridHeader* header = f.grid->header();
    const int column = f.grid->engine().columnOf("nume");
    const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                        header->sectionHeight());
    const QPoint caption(section.left() + 10, section.center().y());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(f.grid->engine().sortOrder("nume"), std::optional(Qt::AscendingOrder));
    QCOMPARE(f.cell(0, "nume"), QString()); // nulls first
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(f.grid->engine().sortOrder("nume"), std::optional(Qt::DescendingOrder));
    QCOMPARE(f.cell(0, "nume"), QString("Eva"));

    // The drop-down button opens the value list and leaves the sorting alone.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      grid::GridHeader::filterButtonRect(section).center());
    QCOMPARE(f.grid->engine().sortOrder("nume"), std::optional(Qt::DescendingOrder));
    auto* popup = f.grid->findChild<grid::ValueFilterPopup*>();
    QVERIFY(popup);
    popup->close();
}

void GridViewTest::keyboardMovesAndCopies()
{
    Fixture f;
    grid::GridTableView* view = f.grid->tableView();
    view->setCurrentIndex(f.model()->index(0, 0));
    // Enter: the next cell, then on to the next row's first cell.
    for (int column = 1; column < 4; ++column) {
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->currentIndex(), f.model()->index(0, column));
    }
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(view->currentIndex(), f.model()->index(1, 0));

    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view->currentIndex().row(), 4);
    QCOMPARE(f.info(), QString("5 of 5"));
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.info(), QString("3 of 5"));
    // No incremental search: a letter key leaves the focus where it is ("Eva" is row 4).
    QTest::keyClick(view, Qt::Key_E);
    QTest::keyClicks(view, "ev");
    QCOMPARE(f.info(), QString("3 of 5"));

    // Ctrl+C: the focused row's cells as tab-separated text (a tab inside a value becomes a
    // space, so the pasted cells stay in their columns) and as an HTML table.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), QString("Dan\tIT\t3\ttab here"));
    QVERIFY(copied->html().contains("<td>Dan</td><td>IT</td><td>3</td>"));

    // Up from the first row goes to the filter row, at the focused column; Down comes back.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Up);
    QTRY_VERIFY(f.filterEditor("dept")->hasFocus());
    QTest::keyClick(f.filterEditor("dept"), Qt::Key_Down);
    QTRY_VERIFY(view->hasFocus());
}

void GridViewTest::groupByDropAndGroupRowKeys()
{
    Fixture f;
    // A header carried into the group-by box with the mouse.
    grid::GroupByBox* box = f.grid->groupByBox();
    f.dragHeader("dept", f.inGroupBox(0));
    QCOMPARE(f.grid->engine().groupFields(), QStringList{"dept"});
    QCOMPARE(box->levels(), QStringList{"dept"});
    QCOMPARE(f.grid->engine().columnOf("dept"), -1); // shown by the group rows now
    QCOMPARE(f.grid->filterRow()->editor("dept"), nullptr);
    QVERIFY(f.grid->engine().sortKeys().isEmpty()); // the press was no sorting click

    grid::GridTableView* view = f.grid->tableView();
    QCOMPARE(f.rows(), 2);
    QCOMPARE(f.cell(0, "nume"), QString("dept : HR (2)"));
    QCOMPARE(f.cell(1, "nume"), QString("dept : IT (3)"));
    view->setCurrentIndex(f.model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(f.rows(), 5);
    QCOMPARE(view->currentIndex().row(), 1); // the group row keeps the focus
    QTest::keyClick(view, Qt::Key_Minus);
    QCOMPARE(f.rows(), 2);
    QTest::keyClick(view, Qt::Key_Plus);
    QCOMPARE(f.rows(), 5);
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(f.rows(), 2);

    // A click on the expand box opens the group as well.
    view->setCurrentIndex(f.model()->index(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->groupButtonRect(0).center());
    QCOMPARE(f.rows(), 4);
    QCOMPARE(f.cell(1, "nume"), QString("ABC"));

    // A header let go outside the box groups nothing, and sorts nothing either.
    f.dragHeader("nume", f.grid->mapToGlobal(QPoint(5, f.grid->height() - 5)));
    QCOMPARE(f.grid->engine().groupFields(), QStringList{"dept"});
    QVERIFY(f.grid->engine().sortKeys().isEmpty());
    // Let go left of the "dept" level, a header becomes the outer level; right of it, the inner.
    QTRY_VERIFY(levelsShown(box, 1));
    f.dragHeader("nume", f.inGroupBox(0));
    QCOMPARE(f.grid->engine().groupFields(), (QStringList{"nume", "dept"}));
    f.grid->ungroup("nume");
    QTRY_VERIFY(levelsShown(box, 1));
    f.dragHeader("marca", f.inGroupBox(1));
    QCOMPARE(f.grid->engine().groupFields(), (QStringList{"dept", "marca"}));
}

void GridViewTest::groupLevelButtonsReverseMoveAndRemove()
{
    Fixture f;
    f.grid->groupBy("dept");
    f.grid->groupBy("nume");
    grid::GroupByBox* box = f.grid->groupByBox();
    QTRY_VERIFY(levelsShown(box, 2));
    QCOMPARE(f.cell(0, "marca"), QString("dept : HR (2)"));

    // A click reverses the level's order, as a header click does for a column; the button says so.
    QToolButton* dept = box->levelButtons()[0];
    QCOMPARE(dept->accessibleName(), QString("Grouped by dept"));
    QTest::mouseClick(dept, Qt::LeftButton);
    QCOMPARE(f.grid->engine().groupFields(), (QStringList{"dept", "nume"}));
    QCOMPARE(f.grid->engine().sortOrder("dept"), std::optional(Qt::DescendingOrder));
    QCOMPARE(f.cell(0, "marca"), QString("dept : IT (3)"));
    QVERIFY(dept->accessibleDescription().startsWith("Descending"));
    QTest::mouseClick(dept, Qt::LeftButton);
    QCOMPARE(f.grid->engine().sortOrder("dept"), std::optional(Qt::AscendingOrder));

    // Carried to another place in the box, a level moves there.
    f.dragLevel(0, f.inGroupBox(2));
    QCOMPARE(f.grid->engine().groupFields(), (QStringList{"nume", "dept"}));
    QTRY_VERIFY(levelsShown(box, 2));
    f.dragLevel(1, f.inGroupBox(0));
    QCOMPARE(f.grid->engine().groupFields(), (QStringList{"dept", "nume"}));
    f.grid->groupBy("marca");
    QTRY_VERIFY(levelsShown(box, 3));
    f.dragLevel(0, f.inGroupBox(2)); // between the second and the third
    QCOMPARE(f.grid->engine().groupFields(), (QStringList{"nume", "dept", "marca"}));
    f.grid->ungroup("marca");
    f.dragLevel(1, f.inGroupBox(0));
    QCOMPARE(f.grid->engine().groupFields(), (QStringList{"dept", "nume"}));

    // Carried back onto the headers, or away from the box, a level goes.
    QTRY_VERIFY(levelsShown(box, 2));
    grid::GridHeader* header = f.grid->header();
    f.dragLevel(1, header->viewport()->mapToGlobal(QPoint(30, header->sectionHeight() / 2)));
    QCOMPARE(f.grid->engine().groupFields(), QStringList{"dept"});
    QVERIFY(f.grid->filterRow()->editor("nume"));
    QTRY_VERIFY(levelsShown(box, 1));
    f.dragLevel(0, f.grid->mapToGlobal(QPoint(f.grid->width() / 2, f.grid->height() + 40)));
    QVERIFY(f.grid->engine().groupFields().isEmpty());
    QCOMPARE(f.rows(), 5);

    // From the keyboard: Space reverses, Delete removes.
    f.grid->groupBy("dept");
    QTRY_VERIFY(levelsShown(box, 1));
    QToolButton* level = box->levelButtons()[0];
    QTest::keyClick(level, Qt::Key_Space);
    QCOMPARE(f.grid->engine().sortOrder("dept"), std::optional(Qt::DescendingOrder));
    QTest::keyClick(level, Qt::Key_Delete);
    QVERIFY(f.grid->engine().groupFields().isEmpty());
}

void GridViewTest::navigatorButtonsFollowThePosition()
{
    Fixture f;
    using B = grid::NavigatorButton;
    const auto enabled = [&](std::initializer_list<B> buttons) {
        QStringList states;
        for (B which : buttons)
            states.append(grid::navigatorButtonName(which)
                          + (f.button(which)->isEnabled() ? "+" : "-"));
        return states.join(' ');
    };
    const auto moving = {B::First, B::PriorPage, B::Prior, B::Next, B::NextPage, B::Last};
    QCOMPARE(enabled(moving), QString("First- Prior Page- Prior- Next+ Next Page+ Last+"));
    f.button(B::Next)->click();
    QCOMPARE(f.info(), QString("2 of 5"));
    QCOMPARE(enabled(moving), QString("First+ Prior Page+ Prior+ Next+ Next Page+ Last+"));
    f.button(B::Last)->click();
    QCOMPARE(f.info(), QString("5 of 5"));
    QCOMPARE(enabled(moving), QString("First+ Prior Page+ Prior+ Next- Next Page- Last-"));
    f.button(B::Prior)->click();
    QCOMPARE(f.info(), QString("4 of 5"));
    f.button(B::First)->click();
    QCOMPARE(f.info(), QString("1 of 5"));

    // The grid is read-only: the editing buttons are shown, disabled.
    QCOMPARE(enabled({B::Insert, B::Delete, B::Edit, B::Post, B::Cancel}),
             QString("Insert- Delete- Edit- Post- Cancel-"));
    QVERIFY(f.button(B::Insert)->isVisible());
    QCOMPARE(enabled({B::Refresh, B::SaveBookmark, B::GotoBookmark, B::Filter}),
             QString("Refresh+ Save Bookmark+ Go to Bookmark- Filter+"));

    QSignalSpy refresh(f.grid, &grid::GridWidget::refreshRequested);
    f.button(B::Refresh)->click();
    QCOMPARE(refresh.count(), 1);

    // On a group row there is no record to bookmark.
    f.grid->groupBy("dept");
    f.grid->setFocusedRow(0);
    QCOMPARE(enabled({B::SaveBookmark}), QString("Save Bookmark-"));
    f.grid->ungroup("dept");

    // No rows: nothing to move to, and (the rows having been loaded once) something to refresh.
    f.grid->clearRows();
    QCOMPARE(enabled(moving), QString("First- Prior Page- Prior- Next- Next Page- Last-"));
    QCOMPARE(enabled({B::SaveBookmark}), QString("Save Bookmark-"));

    // Never loaded: nothing to refresh either.
    grid::GridWidget fresh;
    fresh.setColumns(columns());
    QCOMPARE(fresh.navigator()->button(B::Refresh)->isEnabled(), false);
    QCOMPARE(fresh.navigator()->button(B::GotoBookmark)->isEnabled(), false);
    fresh.setTable(people());
    QCOMPARE(fresh.navigator()->button(B::Refresh)->isEnabled(), true);
}

void GridViewTest::bookmarkReturnsToItsRow()
{
    Fixture f;
    using B = grid::NavigatorButton;
    f.grid->setFocusedRow(3); // "Eva"
    f.button(B::SaveBookmark)->click();
    QVERIFY(f.button(B::GotoBookmark)->isEnabled());
    f.grid->setSortOrder("nume", Qt::DescendingOrder); // "Eva" is first now
    f.grid->setFocusedRow(4);
    f.button(B::GotoBookmark)->click();
    QCOMPARE(f.cell(f.grid->focusedRow(), "nume"), QString("Eva"));

    // Inside a collapsed group: the group opens and the record takes the focus.
    f.grid->groupBy("dept");
    f.grid->collapseAll();
    f.grid->setFocusedRow(0);
    QCOMPARE(f.rows(), 2);
    QVERIFY(f.button(B::GotoBookmark)->isEnabled());
    f.button(B::GotoBookmark)->click();
    QCOMPARE(f.cell(f.grid->focusedRow(), "nume"), QString("Eva"));
    QCOMPARE(f.rows(), 4); // HR opened, IT still closed

    // Filtered out: nowhere to go, and the button says so by being disabled.
    f.grid->setFilterRowText("nume", "ab%");
    QVERIFY(!f.button(B::GotoBookmark)->isEnabled());
    f.grid->setFilterRowText("nume", "");
    QVERIFY(f.button(B::GotoBookmark)->isEnabled());
}

void GridViewTest::headerDropDownPicksValues()
{
    Fixture f;
    f.grid->openValueFilter(f.grid->engine().columnOf("nume"));
    auto* popup = f.grid->findChild<grid::ValueFilterPopup*>();
    QVERIFY(popup);
    grid::CheckListModel* list = popup->checkList();
    // "(Select All)", then the values with the blank first, shown as "(Blanks)".
    QCOMPARE(list->rowCount(), 6);
    QCOMPARE(list->index(1).data().toString(), QString("(Blanks)"));
    QCOMPARE(list->index(0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    list->setData(list->index(0), Qt::Unchecked, Qt::CheckStateRole);
    list->setData(list->index(1), Qt::Checked, Qt::CheckStateRole);
    list->setData(list->index(5), Qt::Checked, Qt::CheckStateRole); // "Eva"
    QCOMPARE(list->index(0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    popup->okButton()->click();
    QCOMPARE(f.column("nume"), (QStringList{"Eva", ""}));
    QVERIFY(f.grid->filterPanel()->isVisible());

    // Opened again, it shows the picked values; "(Select All)" removes the filter.
    f.grid->openValueFilter(f.grid->engine().columnOf("nume"));
    popup = nullptr;
    for (auto* candidate : f.grid->findChildren<grid::ValueFilterPopup*>())
        if (candidate->isVisible())
            popup = candidate;
    QVERIFY(popup);
    QCOMPARE(popup->checkList()->checkedValues(), (QStringList{"", "Eva"}));
    popup->checkList()->setData(popup->checkList()->index(0), Qt::Checked, Qt::CheckStateRole);
    popup->okButton()->click();
    QCOMPARE(f.rows(), 5);
    QVERIFY(!f.grid->engine().hasFilter());
}

void GridViewTest::pastedFilterTextIsTakenWhole()
{
    Fixture f;
    // Longer than a line edit takes by default: cut at 32,767 characters the pattern would end
    // in "x" and keep the row whose note is "x"; whole, it ends in "xyz" and keeps none.
    const QString pasted = QString(32766, u'%') + QStringLiteral("xyz");
    QLineEdit* editor = f.filterEditor("note");
    editor->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor->text().size(), pasted.size());
    QCOMPARE(f.grid->engine().filterRowText("note"), pasted);
    QCOMPARE(f.rows(), 0);
}

void GridViewTest::headerDropDownKeepsATypedFilter()
{
    Fixture f;
    const int nume = f.grid->engine().columnOf("nume");
    const auto openPopup = [&] {
        f.grid->openValueFilter(nume);
        grid::ValueFilterPopup* shown = nullptr;
        for (auto* candidate : f.grid->findChildren<grid::ValueFilterPopup*>())
            if (candidate->isVisible())
                shown = candidate;
        return shown;
    };
    QLineEdit* editor = f.filterEditor("nume");
    editor->setFocus();
    QTest::keyClicks(editor, "ab%");
    QCOMPARE(f.column("nume"), (QStringList{"AB", "ABC"}));

    // The drop-down shows what the typed condition lets through.
    grid::ValueFilterPopup* popup = openPopup();
    QVERIFY(popup);
    QCOMPARE(popup->checkList()->checkedValues(), (QStringList{"AB", "ABC"}));
    QCOMPARE(popup->checkList()->index(0).data(Qt::CheckStateRole).toInt(),
             int(Qt::PartiallyChecked));
    // OK without a change leaves the typed condition as it is; so does Enter.
    popup->okButton()->click();
    QCOMPARE(f.grid->engine().filterRowText("nume"), QString("ab%"));
    QCOMPARE(editor->text(), QString("ab%"));
    QCOMPARE(f.rows(), 2);
    popup = openPopup();
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(f.grid->engine().filterRowText("nume"), QString("ab%"));
    QCOMPARE(f.rows(), 2);

    // Unticking a value narrows what shows; it never brings back rows the condition kept out.
    popup = openPopup();
    grid::CheckListModel* list = popup->checkList();
    for (int row = 1; row < list->rowCount(); ++row)
        if (list->index(row).data().toString() == "ABC")
            list->setData(list->index(row), Qt::Unchecked, Qt::CheckStateRole);
    popup->okButton()->click();
    QCOMPARE(f.column("nume"), QStringList{"AB"});
}

void GridViewTest::pageButtonsMoveByTheRowsShown()
{
    Fixture f;
    f.grid->setTable(manyRows());
    grid::GridTableView* view = f.grid->tableView();
    // The rows wholly inside the viewport, counted from the top.
    int shown = 0;
    while (view->visualRect(f.model()->index(shown, 0)).bottom() < view->viewport()->height())
        ++shown;
    QVERIFY(shown > 3 && shown < 60);
    using B = grid::NavigatorButton;
    f.button(B::NextPage)->click();
    QCOMPARE(f.grid->focusedRow(), shown);
    f.button(B::NextPage)->click();
    QCOMPARE(f.grid->focusedRow(), 2 * shown);
    f.button(B::PriorPage)->click();
    QCOMPARE(f.grid->focusedRow(), shown);
    f.button(B::Last)->click();
    f.button(B::NextPage)->click(); // disabled at the end: nothing moves
    QCOMPARE(f.grid->focusedRow(), 59);
    f.button(B::PriorPage)->click();
    QCOMPARE(f.grid->focusedRow(), 59 - shown);
}

void GridViewTest::footerSummaryIsReadable()
{
    Fixture f;
    QVERIFY(!f.grid->footer()->isVisible());
    f.grid->setFooterSummary("marca", "#,##0");
    QVERIFY(f.grid->footer()->isVisible());
    QLabel* total = f.grid->footer()->cell("marca");
    QVERIFY(total);
    QCOMPARE(total->accessibleName(), QString("Sum of marca: 15"));
    QCOMPARE(total->text(), QString("15"));
    f.grid->setFilterRowText("dept", "hr");
    QCOMPARE(total->text(), QString("6"));
    QCOMPARE(f.grid->footer()->cell("nume")->text(), QString());
}

void GridViewTest::groupRowShowsAndReadsItsTotal()
{
    Fixture f;
    f.grid->setFooterSummary("marca", "#,##0");
    f.grid->groupBy("dept");
    f.grid->setFilterRowText("nume", "_%");
    const QModelIndex group = f.model()->index(1, 0);
    QVERIFY(group.data(grid::GridItemModel::IsGroupRowRole).toBool());
    QCOMPARE(group.data().toString(), QString("dept : IT (2; marca: 4)"));
    QCOMPARE(group.data(Qt::AccessibleTextRole).toString(), group.data().toString());
}

void GridViewTest::everyControlHasAnAccessibleName()
{
    Fixture f;
    f.grid->groupBy("dept");
    f.grid->setFooterSummary("marca", "#,##0");
    f.grid->setFilterRowText("nume", "%");
    QStringList unnamed;
    for (QWidget* widget : f.grid->findChildren<QWidget*>()) {
        if (widget->focusPolicy() == Qt::NoFocus || !widget->isVisibleTo(f.grid))
            continue;
        if (widget->accessibleName().isEmpty()
            && QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty())
            unnamed.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    QCOMPARE(unnamed, QStringList{});
    QCOMPARE(f.filterEditor("nume")->accessibleName(), QString("nume filter"));
    for (int i = 0; i < grid::navigatorButtonCount; ++i)
        QCOMPARE(f.button(grid::NavigatorButton(i))->accessibleName(),
                 grid::navigatorButtonName(grid::NavigatorButton(i)));

    // The filter row, group box and navigator are not inside the table view, where screen
    // readers would not see them.
    QVERIFY(!f.grid->tableView()->isAncestorOf(f.filterEditor("nume")));
    QVERIFY(!f.grid->tableView()->isAncestorOf(f.grid->groupByBox()));

    // A cell reads as its display text.
    f.grid->expandAll();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(f.grid->tableView());
    QVERIFY(table && table->tableInterface());
    QAccessibleInterface* cell =
        table->tableInterface()->cellAt(1, f.grid->engine().columnOf("nume"));
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), f.cell(1, "nume"));
}

void GridViewTest::tabWalksThePartsInOrder()
{
    Fixture f;
    f.grid->groupBy("dept");
    f.grid->setFooterSummary("marca", "#,##0");
    f.grid->setFilterRowText("nume", "%");
    QTRY_VERIFY(f.grid->groupByBox()->levelButtons().value(0)
                && f.grid->groupByBox()->levelButtons()[0]->isVisible());
    // Focusing the grid focuses its rows, where the walk starts.
    f.filterEditor("note")->setFocus();
    f.grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.grid->tableView()));
    const auto walk = [](Qt::Key key, int steps) {
        QStringList names{QApplication::focusWidget()->accessibleName()};
        for (int step = 0; step < steps; ++step) {
            QTest::keyClick(QApplication::focusWidget(), key);
            names.append(QApplication::focusWidget()->accessibleName());
        }
        return names;
    };
    // Disabled navigator buttons (a group row is focused; the grid is read-only) are passed by;
    // the filter editors are no tab stops.
    QCOMPARE(walk(Qt::Key_Tab, 12),
             (QStringList{"Rows", "Sum of marca: 10", "Clear filter", "Filter", "Customize filter",
                          "Next", "Next Page", "Last", "Refresh", "Filter", "Record position",
                          "Grouped by dept", "Rows"}));
    // Up on the first row leads into the filter row, where Tab walks the editors and leads back
    // to the rows past the last; Shift+Tab past the first leads back too.
    QTest::keyClick(f.grid->tableView(), Qt::Key_Up);
    QCOMPARE(walk(Qt::Key_Tab, 3),
             (QStringList{"nume filter", "marca filter", "note filter", "Rows"}));
    QTest::keyClick(f.grid->tableView(), Qt::Key_Up);
    QCOMPARE(walk(Qt::Key_Backtab, 1), (QStringList{"nume filter", "Rows"}));
}

void GridViewTest::filterRowAndFooterFollowTheColumns()
{
    Fixture f;
    f.grid->setFooterSummary("marca", "#,##0");
    f.window.resize(300, 300);
    f.grid->resize(300, 300);
    grid::GridHeader* header = f.grid->header();
    const auto sectionLeft = [&](const QString& field) {
        const int column = f.grid->engine().columnOf(field);
        return header->viewport()
            ->mapTo(f.grid, QPoint(header->sectionViewportPosition(column), 0))
            .x();
    };
    const auto leftOf = [&](QWidget* widget) { return widget->mapTo(f.grid, QPoint(0, 0)).x(); };
    const auto check = [&] {
        for (const QString& field : QStringList{"nume", "dept", "marca", "note"})
            QCOMPARE(leftOf(f.filterEditor(field)), sectionLeft(field) + 1);
        QCOMPARE(leftOf(f.grid->footer()->cell("marca")), sectionLeft("marca") + 1);
    };
    // The columns are wider than the grid: the grid's own scroll bar shows below the footer.
    QTRY_VERIFY(f.grid->horizontalScrollBar()->isVisible());
    QVERIFY(f.grid->horizontalScrollBar()->y() > f.grid->footer()->y());
    check();
    f.grid->horizontalScrollBar()->setValue(f.grid->horizontalScrollBar()->maximum());
    QCOMPARE(f.grid->tableView()->horizontalScrollBar()->value(),
             f.grid->horizontalScrollBar()->maximum());
    check();
    // A resized column moves the editors to its right along.
    header->resizeSection(f.grid->engine().columnOf("dept"), 150);
    check();
    QCOMPARE(f.grid->columnWidth("dept"), 150);
    QCOMPARE(f.grid->engine().columnWidth("dept"), 150);
}

void GridViewTest::focusStaysOnItsRecord()
{
    Fixture f;
    f.grid->setFocusedRow(2); // Dan
    f.grid->setSortOrder("marca", Qt::DescendingOrder);
    QCOMPARE(f.cell(f.grid->focusedRow(), "nume"), QString("Dan"));
    f.grid->setFilterRowText("dept", "it");
    QCOMPARE(f.cell(f.grid->focusedRow(), "nume"), QString("Dan"));
    // A reload gives rows new identities: the position is kept.
    f.grid->setTable(peopleReloaded());
    QVERIFY(f.grid->focusedRow() >= 0);
}

void GridViewTest::groupingRefusesForeignColumnsAndKeepsKeyboardFocus()
{
    Fixture f;
    const int columnsBefore = f.grid->engine().columnCount();
    f.grid->groupBy("no_such_column");
    QVERIFY(f.grid->engine().groupFields().isEmpty());
    QCOMPARE(f.grid->engine().columnCount(), columnsBefore);

    QLineEdit* dept = f.filterEditor("dept");
    dept->setFocus();
    QTRY_VERIFY(dept->hasFocus());
    f.grid->groupBy("dept");
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.grid->tableView()));
}

void GridViewTest::infoPanelCountsRecordsNotGroupRows()
{
    Fixture f;
    f.grid->groupBy("dept"); // HR: ABC, Eva; IT: AB, Dan, (null)
    f.grid->expandAll();
    QCOMPARE(f.rows(), 7);
    f.grid->setFocusedRow(6);
    QCOMPARE(f.info(), QString("5 of 5"));
    f.grid->setFocusedRow(3); // the IT group row stands for its first record
    QCOMPARE(f.info(), QString("3 of 5"));
    f.grid->collapseAll();
    f.grid->setFocusedRow(1);
    QCOMPARE(f.info(), QString("3 of 5")); // the collapsed HR group's records still count

    // A screen reader hears what the panel is and what it says.
    QAccessibleInterface* panel =
        QAccessible::queryAccessibleInterface(f.grid->navigator()->infoPanel());
    QVERIFY(panel);
    QCOMPARE(panel->text(QAccessible::Name), QString("Record position"));
    QCOMPARE(panel->text(QAccessible::Description), QString("3 of 5"));
    f.grid->setFocusedRow(0);
    QCOMPARE(panel->text(QAccessible::Description), QString("1 of 5"));
}

// The header's drop-down arrow shows on the hovered header, the keyboard's column and a filtered
// column only; elsewhere a caption has its section's whole width, so that a column just as wide
// as its caption shows it whole.
void GridViewTest::dropDownArrowShowsWhereWanted()
{
    QWidget window;
    window.resize(500, 300);
    auto* grid = new grid::GridWidget(&window);
    grid->setGeometry(0, 0, 400, 300);
    auto* elsewhere = new QPushButton(QStringLiteral("elsewhere"), &window);
    elsewhere->setGeometry(420, 10, 70, 25);
    grid::GridStyleSheet sheet(QStringLiteral("header"));
    const QColor headerBlue(0x31, 0x6A, 0xC5);
    sheet.setStyle(grid::GridElement::Header, {headerBlue, Qt::white, {}});
    grid->setGridStyleSheet(sheet);
    grid::GridHeader* header = grid->header();
    const QFontMetrics metrics(header->font());
    const QStringList fields{"month", "id_code", "co", "w"};
    // Each column as wide as its caption, the header's padding (4 pixels on each side) and one
    // pixel: the arrow's room would cut the caption short. The last one is wide, so that its arrow
    // is seen painted or not beside its short caption.
    QList<grid::ColumnSpec> specs;
    for (const QString& field : fields)
        specs.append({field, metrics.horizontalAdvance(field) + (field == "w" ? 80 : 9)});
    grid->setColumns(specs);
    grid->setTable(
        makeTable({{"month", ValueKind::Text, 2},
                   {"id_code", ValueKind::Text, 7},
                   {"co", ValueKind::Text, 5},
                   {"w", ValueKind::Text, 5}},
                  {{std::string("03"), std::string("101"), std::string("x"), std::string("a")},
                   {std::string("04"), std::string("102"), std::string("y"), std::string("b")}}));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    elsewhere->setFocus();

    const auto section = [&](const QString& field) {
        const int column = grid->engine().columnOf(field);
        return QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                     header->sectionHeight());
    };
    const auto shownCaption = [&](const QString& field) {
        const int width =
            header->captionRect(section(field), grid->engine().columnOf(field)).width();
        return metrics.elidedText(field, Qt::ElideRight, width);
    };
    // Painted pixels other than the header's blue where the arrow goes.
    const auto arrowPixels = [&](const QString& field) {
        const QImage image = header->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const QRect arrow = grid::GridHeader::filterButtonRect(section(field));
        int painted = 0;
        for (int y = arrow.top(); y <= arrow.bottom(); ++y)
            for (int x = arrow.left(); x <= arrow.right(); ++x)
                painted += image.pixelColor(int(x * ratio), int(y * ratio)) != headerBlue;
        return painted;
    };
    const auto arrows = [&] {
        QStringList shown;
        for (const QString& field : fields)
            if (header->showsFilterButton(grid->engine().columnOf(field)))
                shown.append(field);
        return shown;
    };

    // Nothing hovered, focused or filtered: no arrow, every caption whole.
    QCOMPARE(arrows(), QStringList());
    QCOMPARE(arrowPixels("w"), 0);
    for (const QString& field : fields)
        QCOMPARE(shownCaption(field), field);
    // The mouse over a header: its arrow, which a click opens.
    QTest::mouseMove(header->viewport(), section("id_code").center());
    QCOMPARE(arrows(), QStringList{"id_code"});
    QVERIFY(shownCaption("id_code") != "id_code"); // the arrow takes its room
    QTest::mouseMove(header->viewport(), section("w").center());
    QCOMPARE(arrows(), QStringList{"w"});
    QVERIFY(arrowPixels("w") > 0);
    QTest::mouseMove(grid->tableView()->viewport(), QPoint(5, 5));
    QCOMPARE(arrows(), QStringList());
    QCOMPARE(arrowPixels("w"), 0);
    // The keyboard's column, in the rows and in the filter row.
    grid->tableView()->setFocus();
    grid->tableView()->setCurrentIndex(grid->model()->index(0, 0));
    QCOMPARE(arrows(), QStringList{"month"});
    QTest::keyClick(grid->tableView(), Qt::Key_Right);
    QCOMPARE(arrows(), QStringList{"id_code"});
    QTest::keyClick(grid->tableView(), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), grid->filterRow()->editor("id_code"));
    QCOMPARE(arrows(), QStringList{"id_code"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(arrows(), QStringList{"co"});
    // A filtered column keeps its (gold) arrow wherever the focus goes.
    QTest::keyClicks(QApplication::focusWidget(), "x");
    elsewhere->setFocus();
    QCOMPARE(arrows(), QStringList{"co"});
    QCOMPARE(shownCaption("month"), QString("month"));
}

// A screen reader reads the group-by box's hint as a sighted user sees it: as the box's
// description while nothing is grouped, and as the name of the text it shows.
void GridViewTest::groupByBoxHintIsReadable()
{
    Fixture f;
    grid::GroupByBox* box = f.grid->groupByBox();
    const QString hint = box->placeholderText();
    QCOMPARE(hint, QString("Drag a column header here to group by that column"));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(box);
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name), QString("Group by box"));
    QCOMPARE(reader->text(QAccessible::Description), hint);
    QStringList childNames;
    for (int i = 0; i < reader->childCount(); ++i)
        childNames.append(reader->child(i)->text(QAccessible::Name));
    QCOMPARE(childNames, QStringList{hint});

    // Grouped, the box shows its levels and no hint; emptied, the hint again.
    f.grid->groupBy("dept");
    QCOMPARE(reader->text(QAccessible::Description), QString());
    f.grid->ungroup("dept");
    QCOMPARE(reader->text(QAccessible::Description), hint);
}

QTEST_MAIN(GridViewTest)
#include "tst_grid_view.moc"
