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
#include "grid/view/GridView.h"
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
    grid::GridView* grid;

    Fixture()
    {
        window.resize(800, 500);
        grid = new grid::GridView(&window);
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

    // The colour painted at the right end of a row's "nume" cell (left-aligned text leaves it
    // blank).
    QColor paintedRowColour(int row) const
    {
        grid::GridTableView* view = grid->tableView();
        const QRect rect = view->visualRect(model()->index(row, grid->engine().columnOf("nume")));
        const QImage image = view->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(
            QPoint(int((rect.right() - 4) * ratio), int(rect.center().y() * ratio)));
    }
};

} // namespace

class GridViewTest : public QObject {
    Q_OBJECT

private slots:
    void beforeTheFirstLoadOnlyHeadersShow();
    void filterRowTypingAppliesAtEveryKeystroke();
    void rowColoursAlternateByDisplayPosition();
    void focusedRowTakesSelectionOrInactive();
    void reloadKeepsFilterSortGroupingOrderAndWidths();
    void defaultAndGivenColumnWidths();
    void headerClickSortsAndReverses();
    void keyboardMovesAndCopies();
    void groupByDropAndGroupRowKeys();
    void navigatorButtonsFollowThePosition();
    void bookmarkReturnsToItsRow();
    void headerDropDownPicksValues();
    void footerSummaryIsReadable();
    void everyControlHasAnAccessibleName();
    void tabWalksThePartsInOrder();
    void filterRowAndFooterFollowTheColumns();
    void focusStaysOnItsRecord();
    void groupingRefusesForeignColumnsAndKeepsKeyboardFocus();
    void infoPanelCountsRecordsNotGroupRows();
};

void GridViewTest::beforeTheFirstLoadOnlyHeadersShow()
{
    QWidget window;
    auto* grid = new grid::GridView(&window);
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

void GridViewTest::rowColoursAlternateByDisplayPosition()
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
    QCOMPARE(f.paintedRowColour(1), oddRow);
    QCOMPARE(f.paintedRowColour(2), evenRow);

    // The filter drops "4": "3" moves up into the second position and takes the odd colour.
    f.grid->setColumnFilter("marca",
                            grid::ColumnFilter::single(grid::FilterOperator::NotEqual, "4"));
    QCOMPARE(f.column("marca"), (QStringList{"5", "3", "2", "1"}));
    QCOMPARE(background(1), oddRow);
    QCOMPARE(f.paintedRowColour(1), oddRow);
    QCOMPARE(f.paintedRowColour(2), evenRow);

    // Group rows count as positions and take the Group colour:
    // [HR] 2 [IT] 5 3 1
    f.grid->groupBy("dept");
    f.grid->expandAll();
    QCOMPARE(f.column("marca"), (QStringList{"", "2", "", "5", "3", "1"}));
    const QList<QColor> expected{groupRow, oddRow, groupRow, oddRow, evenRow, oddRow};
    for (int row = 0; row < f.rows(); ++row)
        QCOMPARE(background(row), expected[row]);
    QCOMPARE(f.paintedRowColour(3), oddRow);
    QCOMPARE(f.paintedRowColour(4), evenRow);
}

void GridViewTest::focusedRowTakesSelectionOrInactive()
{
    Fixture f;
    f.grid->setFocusedRow(1);
    QTRY_VERIFY(f.grid->tableView()->hasFocus());
    QCOMPARE(f.paintedRowColour(1), selection);
    QCOMPARE(f.paintedRowColour(0), evenRow);
    // Typing in the filter row takes the focus from the rows; the focused row stays marked.
    f.filterEditor("dept")->setFocus();
    QTRY_VERIFY(!f.grid->tableView()->hasFocus());
    QCOMPARE(f.paintedRowColour(1), inactive);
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
    // A header dropped on the group-by box.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(grid::columnMimeType), "dept");
    grid::GroupByBox* box = f.grid->groupByBox();
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(box, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(box, &drop);
    delete mime;
    QCOMPARE(f.grid->engine().groupFields(), QStringList{"dept"});
    QCOMPARE(box->levels(), QStringList{"dept"});
    QCOMPARE(f.grid->engine().columnOf("dept"), -1); // shown by the group rows now
    QCOMPARE(f.grid->filterRow()->editor("dept"), nullptr);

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

    // Pressing the level's button in the box removes the grouping; the column comes back.
    QCOMPARE(box->levelButtons().size(), 1);
    QToolButton* level = box->levelButtons().first();
    QCOMPARE(level->accessibleName(), QString("Grouped by dept"));
    QTest::mouseClick(level, Qt::LeftButton);
    QCOMPARE(f.grid->engine().groupFields(), QStringList{});
    QVERIFY(box->levelButtons().isEmpty());
    QCOMPARE(f.grid->engine().columnOf("dept"), 1);
    QVERIFY(f.grid->filterRow()->editor("dept"));
    QCOMPARE(f.rows(), 5);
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

    QSignalSpy refresh(f.grid, &grid::GridView::refreshRequested);
    f.button(B::Refresh)->click();
    QCOMPARE(refresh.count(), 1);

    // No rows: nothing to move to.
    f.grid->clearRows();
    QCOMPARE(enabled(moving), QString("First- Prior Page- Prior- Next- Next Page- Last-"));
    QCOMPARE(enabled({B::SaveBookmark}), QString("Save Bookmark-"));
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

void GridViewTest::footerSummaryIsReadable()
{
    Fixture f;
    QVERIFY(!f.grid->footer()->isVisible());
    f.grid->setFooterSummary("marca", "#,##0");
    QVERIFY(f.grid->footer()->isVisible());
    QLabel* total = f.grid->footer()->cell("marca");
    QVERIFY(total);
    QCOMPARE(total->accessibleName(), QString("marca"));
    QCOMPARE(total->text(), QString("15"));
    f.grid->setFilterRowText("dept", "hr");
    QCOMPARE(total->text(), QString("6"));
    QCOMPARE(f.grid->footer()->cell("nume")->text(), QString());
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
    QToolButton* level = f.grid->groupByBox()->levelButtons().value(0);
    QVERIFY(level);
    QTRY_VERIFY(level->isVisible());
    level->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), level);
    QStringList walk{QApplication::focusWidget()->accessibleName()};
    for (int step = 0; step < 16; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk.append(QApplication::focusWidget()->accessibleName());
    }
    // Disabled navigator buttons (the first row is focused; the grid is read-only) are passed by.
    QCOMPARE(walk, (QStringList{"Grouped by dept", "nume filter", "marca filter", "note filter",
                                "Rows", "marca", "Clear filter", "Filter", "Customize filter",
                                "Next", "Next Page", "Last", "Refresh", "Save Bookmark", "Filter",
                                "Record position", "Grouped by dept"}));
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
}

QTEST_MAIN(GridViewTest)
#include "tst_grid_view.moc"
