// The grid's columns on a wide grid: the column chooser (hidden columns keep their filter), the
// column chooser window with its drags to and from the header, best fit, frozen columns that stay
// in place on a horizontal scroll, the column menu from the keyboard, and the full text of
// cut-short cells and headers as tooltips.

#include "grid/GridTestTables.h"
#include "grid/view/ColumnChooser.h"
#include "grid/view/FilterBuilderDialog.h"
#include "grid/view/FilterPanel.h"
#include "grid/view/FilterRow.h"
#include "grid/view/FrozenColumns.h"
#include "grid/view/GridFooter.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "grid/view/GroupByBox.h"
#include "grid/view/HeaderMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

const std::string longName = "POPESCU-IONESCU MARIA ALEXANDRA";
const std::string markupName = "<b>STAN</b> & <i>FIII</i> CU UN NUME LUNG";

// Twelve columns of 80 pixels in a grid 600 pixels wide.
table::TablePtr wideTable()
{
    std::vector<gridtest::ColumnDef> columns{{"marca", ValueKind::Integer},
                                             {"nume_prenume", ValueKind::Text, 40}};
    for (int i = 1; i <= 10; ++i)
        columns.push_back({std::string("s").append(std::to_string(i)), ValueKind::Float});
    std::vector<std::vector<Cell>> rows;
    const std::vector<std::string> names{longName, "ANA", markupName, "ION"};
    for (int r = 0; r < 4; ++r) {
        std::vector<Cell> row(12);
        row[0] = double(r + 1);
        row[1] = names[std::size_t(r)];
        for (int i = 1; i <= 10; ++i)
            row[std::size_t(i + 1)] = double(r * 100 + i);
        rows.push_back(row);
    }
    return makeTable(columns, rows);
}

QList<grid::ColumnSpec> wideColumns()
{
    QList<grid::ColumnSpec> specs{{"marca", 80}, {"nume_prenume", 80}};
    for (int i = 1; i <= 10; ++i)
        specs.append({QStringLiteral("s%1").arg(i), 80});
    return specs;
}

// Picks an item of the next menu that opens, by its texts (through submenus), and keeps the
// texts of its top level.
class MenuPick : public QObject {
public:
    explicit MenuPick(QStringList path) : m_path(std::move(path))
    {
        QTimer::singleShot(0, this, [this] { pick(); });
    }
    struct Item {
        QString text;
        bool checkable;
        bool checked;
        bool enabled;
    };
    QStringList seen;
    QList<Item> last; // the items of the last submenu reached
    bool picked = false;

private:
    void pick()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(10, this, [this] { pick(); });
            return;
        }
        for (QAction* action : menu->actions())
            seen.append(action->text());
        QMenu* current = menu;
        for (const QString& step : m_path) {
            QAction* found = nullptr;
            for (QAction* action : current->actions())
                if (action->text() == step)
                    found = action;
            if (!found)
                break;
            if (found->menu()) {
                current = found->menu();
                last.clear();
                for (const QAction* action : current->actions())
                    last.append({action->text(), action->isCheckable(), action->isChecked(),
                                 action->isEnabled()});
                continue;
            }
            if (found->isEnabled()) {
                found->trigger();
                picked = true;
            }
            break;
        }
        menu->close();
    }

    QStringList m_path;
};

struct Fixture {
    QWidget window;
    grid::GridWidget* grid;

    Fixture()
    {
        window.resize(600, 400);
        grid = new grid::GridWidget(&window);
        grid->setGeometry(0, 0, 600, 400);
        grid->setColumns(wideColumns());
        grid->setTable(wideTable());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->tableView()->setFocus();
    }

    grid::GridHeader* header() const { return grid->header(); }
    int column(const QString& field) const { return grid->engine().columnOf(field); }
    int x(const QString& field) const { return header()->sectionViewportPosition(column(field)); }
    QRect editorGeometry(const QString& field) const
    {
        return grid->filterRow()->editor(field)->geometry();
    }
    // Opens the header's menu over a column and picks an item.
    QStringList pickFromHeaderMenu(const QString& field, const QStringList& path)
    {
        MenuPick pick(path);
        const QPoint at(x(field) + 5, header()->sectionHeight() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                header()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header()->viewport(), &event);
        return pick.seen;
    }
    QModelIndex index(int row, const QString& field) const
    {
        return grid->tableView()->model()->index(row, column(field));
    }
    QStringList shownFields() const
    {
        QStringList fields;
        for (int c = 0; c < grid->engine().columnCount(); ++c)
            fields.append(grid->engine().fieldName(c));
        return fields;
    }
    grid::ColumnChooser* chooser() const { return grid->columnChooser(); }
    // Opens the chooser from the header's menu and waits until it takes the keyboard.
    void openChooser()
    {
        pickFromHeaderMenu("marca", {"Column Chooser..."});
        QVERIFY(QTest::qWaitForWindowActive(chooser()));
    }
    // A global point in the header: over a column, at a fraction of its width.
    QPoint inHeader(const QString& field, double across) const
    {
        return header()->viewport()->mapToGlobal(
            QPoint(x(field) + int(80 * across), header()->sectionHeight() / 2));
    }
    QPoint inChooser() const { return chooser()->list()->mapToGlobal(QPoint(20, 20)); }

    // Carries a header with the mouse down out of the header row and lets it go at a global
    // position.
    void carryHeader(const QString& field, const QPoint& globalDrop) const
    {
        QWidget* viewport = header()->viewport();
        const QPoint press(x(field) + 8, header()->sectionHeight() / 2);
        QTest::mousePress(viewport, Qt::LeftButton, {}, press);
        QTest::mouseMove(viewport, press + QPoint(0, 2)); // not yet a drag
        QTest::mouseMove(viewport, QPoint(press.x(), header()->height() + 10));
        const QPoint drop = viewport->mapFromGlobal(globalDrop);
        QTest::mouseMove(viewport, drop);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, drop);
    }
    // Carries a chooser entry and lets it go at a global position; gives the header's insert
    // mark as it was just before letting go.
    int carryEntry(const QString& field, const QPoint& globalDrop) const
    {
        QListWidget* list = chooser()->list();
        const int row = int(chooser()->entries().indexOf(field));
        if (row < 0)
            return -2;
        QWidget* viewport = list->viewport();
        const QPoint press = list->visualItemRect(list->item(row)).center();
        QTest::mousePress(viewport, Qt::LeftButton, {}, press);
        QTest::mouseMove(viewport, press + QPoint(1, 0)); // not yet a drag
        QTest::mouseMove(viewport, press + QPoint(30, 0));
        const QPoint drop = viewport->mapFromGlobal(globalDrop);
        QTest::mouseMove(viewport, drop);
        const int mark = header()->insertMark();
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, drop);
        return mark;
    }
};

// Asks for the tooltip at a point and returns what shows ("" for none).
QString toolTipAt(QWidget* viewport, const QPoint& at)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("(an earlier tooltip stays)");
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class ColumnsTest : public QObject {
    Q_OBJECT

private slots:
    void chooserHidesAndShowsInPlaceAndKeepsTheFilter();
    void chooserWindowListsHiddenColumnsAndStaysOpen();
    void headerCarriedIntoTheChooserHidesIt();
    void entryCarriedOntoTheHeaderShowsItThere_data();
    void entryCarriedOntoTheHeaderShowsItThere();
    void chooserFromTheKeyboard();
    void cornerCellOpensTheChooserAndTheMenu();
    void frozenEdgeIsMarkedInTheLineColour();
    void bestFitFromTheMenuAndTheHeaderEdge();
    void frozenColumnsStayInPlaceOnAHorizontalScroll();
    void frozenColumnsFollowTheKeyboardAndChanges();
    void columnMenuFromTheKeyboard();
    void menuOffersWhatTheStateAllows_data();
    void menuOffersWhatTheStateAllows();
    void cutShortTextShowsWholeAsATooltip();
    void typedFilterKeepsItsColumnInView_data();
    void typedFilterKeepsItsColumnInView();
    void tabWalksTheFilterBoxesInView_data();
    void tabWalksTheFilterBoxesInView();
};

void ColumnsTest::chooserHidesAndShowsInPlaceAndKeepsTheFilter()
{
    Fixture f;
    f.grid->setFilterRowText("s2", "202");
    QCOMPARE(f.grid->tableView()->model()->rowCount(), 1);
    const QStringList top = f.pickFromHeaderMenu("marca", {"Columns", "s2"});
    QVERIFY(top.contains("Columns"));
    QCOMPARE(f.column("s2"), -1);
    QCOMPARE(f.column("s3"), 3);
    QVERIFY(!f.grid->filterRow()->editor("s2"));
    // Its condition still holds, and the filter panel still says so.
    QCOMPARE(f.grid->tableView()->model()->rowCount(), 1);
    QVERIFY(f.grid->filterPanel()->isVisible());
    QVERIFY(f.grid->filterPanel()->textLabel()->text().contains("s2 = 202"));
    QVERIFY(f.grid->engine().isColumnHidden("s2"));
    f.grid->setTable(wideTable()); // a reload keeps it hidden
    QCOMPARE(f.column("s2"), -1);
    // The builder still reaches it: accepted as it opens, the filter is as it was.
    QString builderField;
    QTimer::singleShot(0, [&builderField] {
        if (auto* dialog =
                qobject_cast<grid::FilterBuilderDialog*>(QApplication::activeModalWidget())) {
            builderField = dialog->row(0).field->currentText();
            dialog->accept();
        }
    });
    f.grid->openFilterBuilder();
    QCOMPARE(builderField, QString("s2"));
    QCOMPARE(f.grid->engine().filteredFields(), QStringList{"s2"});
    QCOMPARE(f.grid->tableView()->model()->rowCount(), 1);

    // The chooser lists it unticked; ticking shows it again where it was, as wide as it was.
    MenuPick check({"Columns"});
    const QPoint at(f.x("marca") + 5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.header()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(f.header()->viewport(), &event);
    QCOMPARE(check.last.size(), 12);
    QCOMPARE(check.last[3].text, QString("s2"));
    QVERIFY(check.last[3].checkable && !check.last[3].checked);
    QVERIFY(check.last[2].checked);
    f.pickFromHeaderMenu("marca", {"Columns", "s2"});
    QCOMPARE(f.column("s2"), 3);
    QCOMPARE(f.grid->columnWidth("s2"), 80);
    QCOMPARE(f.grid->filterRow()->editor("s2")->text(), QString("202"));

    // The last column in view cannot go.
    for (int i = 1; i <= 10; ++i)
        f.grid->setColumnHidden(QStringLiteral("s%1").arg(i), true);
    f.grid->setColumnHidden("marca", true);
    QCOMPARE(f.grid->engine().columnCount(), 1);
    f.pickFromHeaderMenu("nume_prenume", {"Columns", "nume_prenume"});
    QCOMPARE(f.grid->engine().columnCount(), 1);
}

// The chooser window: opened from the header's menu, a tool window of the grid's window with
// names for screen readers, listing the hidden columns in column order whichever way they were
// hidden or shown, and staying open while the grid is worked with.
void ColumnsTest::chooserWindowListsHiddenColumnsAndStaysOpen()
{
    Fixture f;
    f.grid->setColumnHidden("s5", true);
    f.grid->setColumnHidden("s2", true);
    f.openChooser();
    grid::ColumnChooser* chooser = f.chooser();
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->isWindow());
    QCOMPARE(chooser->windowType(), Qt::Tool);
    QCOMPARE(chooser->parentWidget()->window(), &f.window);
    QCOMPARE(chooser->windowTitle(), QString("Column Chooser"));
    QCOMPARE(chooser->accessibleName(), QString("Column Chooser"));
    QCOMPARE(chooser->list()->accessibleName(), QString("Hidden columns"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(chooser->list()));
    QCOMPARE(chooser->entries(), (QStringList{"s2", "s5"}));

    // Other routes: the menu's list, the grid's own call, a header moved while one is hidden.
    f.pickFromHeaderMenu("marca", {"Columns", "marca"});
    QCOMPARE(chooser->entries(), (QStringList{"marca", "s2", "s5"}));
    f.grid->setColumnHidden("s2", false);
    QCOMPARE(chooser->entries(), (QStringList{"marca", "s5"}));
    f.grid->moveColumn(f.column("s6"), 0); // first in view, after the hidden marca
    f.grid->setColumnHidden("s6", true);
    QCOMPARE(chooser->entries(), (QStringList{"marca", "s6", "s5"}));

    // The grid is worked with while it stays open: a click on a row, keys in the rows.
    grid::GridTableView* view = f.grid->tableView();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(f.index(1, "s1")).center());
    QCOMPARE(f.grid->focusedRow(), 1);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.grid->focusedRow(), 2);
    QVERIFY(chooser->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
}

// A header carried down out of the header row and into the chooser hides its column; the last
// column in view stays. Sideways the header still moves its column.
void ColumnsTest::headerCarriedIntoTheChooserHidesIt()
{
    Fixture f;
    f.openChooser();
    f.carryHeader("s3", f.inChooser());
    QVERIFY(f.grid->engine().isColumnHidden("s3"));
    QCOMPARE(f.chooser()->entries(), QStringList{"s3"});
    QVERIFY(!f.chooser()->list()->isDropTarget());
    QVERIFY(f.grid->engine().sortKeys().isEmpty()); // no click on the header either
    // Where the chooser lies over the group-by box, the chooser takes it; nothing is grouped.
    grid::GroupByBox* box = f.grid->groupByBox();
    const QPoint overBoth = box->mapToGlobal(QPoint(20, box->height() / 2));
    f.chooser()->move(overBoth - QPoint(20, 20));
    QTRY_VERIFY(f.chooser()->geometry().contains(overBoth));
    QVERIFY(QRect(box->mapToGlobal(QPoint(0, 0)), box->size()).contains(overBoth));
    f.carryHeader("s5", overBoth);
    QVERIFY(f.grid->engine().isColumnHidden("s5"));
    QVERIFY(f.grid->engine().groupFields().isEmpty());
    // Let go elsewhere (over the rows), nothing is hidden.
    f.carryHeader("s4", f.grid->tableView()->viewport()->mapToGlobal(QPoint(300, 100)));
    QVERIFY(!f.grid->engine().isColumnHidden("s4"));

    // Moved sideways within the header, the column changes place as before.
    QWidget* viewport = f.header()->viewport();
    const QPoint press(f.x("s1") + 40, f.header()->sectionHeight() / 2);
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    QTest::mouseMove(viewport, press + QPoint(-30, 0));
    QTest::mouseMove(viewport, QPoint(10, press.y()));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(10, press.y()));
    QTRY_COMPARE(f.column("s1"), 0);
    QVERIFY(!f.grid->engine().isColumnHidden("s1"));

    // The last column in view stays.
    for (const QString& field : f.shownFields())
        if (field != "s7")
            f.grid->setColumnHidden(field, true);
    f.carryHeader("s7", f.inChooser());
    QCOMPARE(f.shownFields(), QStringList{"s7"});
}

void ColumnsTest::entryCarriedOntoTheHeaderShowsItThere_data()
{
    QTest::addColumn<QString>("over");  // the column let go over
    QTest::addColumn<double>("across"); // where across its width
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<QStringList>("first"); // the columns shown first afterwards
    QTest::newRow("left half") << "s1" << 0.3 << false
                               << QStringList{"marca", "nume_prenume", "s4", "s1"};
    QTest::newRow("right half") << "s1" << 0.7 << false
                                << QStringList{"marca", "nume_prenume", "s1", "s4"};
    QTest::newRow("right of its former place")
        << "s6" << 0.4 << false
        << QStringList{"marca", "nume_prenume", "s1", "s2", "s3", "s5", "s4", "s6"};
    QTest::newRow("first column") << "marca" << 0.1 << false
                                  << QStringList{"s4", "marca", "nume_prenume", "s1"};
    // Beside frozen columns scrolled by two: right of the frozen edge, before the first in view.
    QTest::newRow("beside frozen columns")
        << "s3" << 0.2 << true << QStringList{"marca", "nume_prenume", "s1", "s2", "s4", "s3"};
}

// An entry carried onto the header shows its column between the two headers nearest to where
// it is let go, with a mark there while it is carried; let go elsewhere, it stays hidden.
void ColumnsTest::entryCarriedOntoTheHeaderShowsItThere()
{
    QFETCH(QString, over);
    QFETCH(double, across);
    QFETCH(bool, frozen);
    QFETCH(QStringList, first);
    Fixture f;
    f.grid->setColumnHidden("s4", true);
    if (frozen) {
        f.grid->freezeColumnsUpTo("nume_prenume");
        f.grid->horizontalScrollBar()->setValue(2);
    }
    f.openChooser();
    const QPoint drop = f.inHeader(over, across);
    const int mark = f.carryEntry("s4", drop);
    QVERIFY(mark >= 0);
    QVERIFY(std::abs(mark - f.header()->viewport()->mapFromGlobal(drop).x()) <= 40);
    QCOMPARE(f.header()->insertMark(), -1);
    QCOMPARE(f.shownFields().mid(0, first.size()), first);
    QVERIFY(f.chooser()->entries().isEmpty());
    QCOMPARE(f.grid->columnWidth("s4"), 80);

    f.grid->setColumnHidden("s5", true);
    QCOMPARE(f.carryEntry("s5", f.grid->tableView()->viewport()->mapToGlobal(QPoint(100, 100))),
             -1);
    QVERIFY(f.grid->engine().isColumnHidden("s5"));
}

// The keyboard reaches every entry; Enter and a double click show a column where it was before,
// Delete leaves it, Esc closes the chooser and gives the keyboard back to the grid. Esc while an
// entry is carried drops the carry and leaves the chooser open.
void ColumnsTest::chooserFromTheKeyboard()
{
    Fixture f;
    for (const char* field : {"s2", "s5", "s8"})
        f.grid->setColumnHidden(field, true);
    f.openChooser();
    QListWidget* list = f.chooser()->list();
    const QPoint press = list->visualItemRect(list->item(0)).center();
    const QPoint overHeader = list->viewport()->mapFromGlobal(f.inHeader("s1", 0.3));
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, press);
    QTest::mouseMove(list->viewport(), press + QPoint(30, 0));
    QTest::mouseMove(list->viewport(), overHeader);
    QVERIFY(f.header()->insertMark() >= 0);
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(f.header()->insertMark(), -1);
    QVERIFY(f.chooser()->isVisible());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, overHeader);
    QCOMPARE(f.chooser()->entries(), (QStringList{"s2", "s5", "s8"}));
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(f.chooser()->entries(), (QStringList{"s2", "s5", "s8"}));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(f.column("s5"), 5);
    QCOMPARE(f.chooser()->entries(), (QStringList{"s2", "s8"}));
    QCOMPARE(list->currentItem()->text(), QString("s8")); // the next one takes its place
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentItem()->text(), QString("s2"));
    QTest::keyClick(list, Qt::Key_Enter);
    QCOMPARE(f.column("s2"), 3);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualItemRect(list->item(0)).center());
    QCOMPARE(f.column("s8"), 9);
    QVERIFY(f.chooser()->entries().isEmpty());
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!f.chooser()->isVisible());
    QTRY_VERIFY(f.grid->isAncestorOf(QApplication::focusWidget()));
}

// The corner cell above the indicator column: a click opens the chooser, a right click the
// header's menu for no column, which offers it too.
void ColumnsTest::cornerCellOpensTheChooserAndTheMenu()
{
    Fixture f;
    auto* corner =
        f.grid->tableView()->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(corner);
    QVERIFY(corner->isVisible());
    {
        MenuPick pick({"Column Chooser..."});
        QTest::mouseClick(corner, Qt::RightButton);
        QVERIFY(pick.seen.contains("Columns"));
        QVERIFY(!pick.seen.contains("Best fit"));
        QVERIFY(pick.picked);
    }
    QVERIFY(f.chooser()->isVisible());
    f.chooser()->close();
    QTest::mouseClick(corner, Qt::LeftButton);
    QVERIFY(f.chooser()->isVisible());
}

// With frozen columns a line of the grid's line colour, two pixels wide, marks their right
// edge over the header and the rows, wherever that edge goes.
void ColumnsTest::frozenEdgeIsMarkedInTheLineColour()
{
    Fixture f;
    grid::GridStyleSheet sheet;
    const QColor lines(200, 0, 40);
    sheet.setMarkColor(grid::GridMark::Lines, lines);
    f.grid->setGridStyleSheet(sheet);
    grid::GridTableView* view = f.grid->tableView();
    // The colours at the frozen edge (the last frozen column's two rightmost pixels) and just
    // left of it, in the header and in a row.
    const auto colours = [&](const QString& last) {
        const int right = f.header()->geometry().left() + f.x(last) + f.grid->columnWidth(last);
        const int headerY = f.header()->geometry().top() + f.header()->sectionHeight() / 2;
        const int rowY =
            view->viewport()->geometry().top() + view->visualRect(f.index(1, "s1")).center().y();
        const QImage image = view->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        QList<bool> marked;
        for (const int y : {headerY, rowY})
            for (const int x : {right - 2, right - 1, right - 3})
                marked.append(image.pixelColor(int(x * ratio), int(y * ratio)) == lines);
        return marked;
    };
    const QList<bool> edge{true, true, false, true, true, false};
    QCOMPARE(colours("nume_prenume").mid(0, 1), QList<bool>{false}); // nothing frozen yet
    f.grid->freezeColumnsUpTo("nume_prenume");
    QCOMPARE(colours("nume_prenume"), edge);
    f.grid->horizontalScrollBar()->setValue(3); // scrolled beside it, it stays
    QCOMPARE(colours("nume_prenume"), edge);
    f.grid->setColumnWidth("nume_prenume", 120);
    QCOMPARE(colours("nume_prenume"), edge);
    f.grid->moveColumn(f.column("s8"), 0); // the frozen field has one more column left of it
    QCOMPARE(colours("nume_prenume"), edge);
    f.grid->freezeColumnsUpTo({});
    QCOMPARE(colours("nume_prenume").mid(0, 1), QList<bool>{false});
}

void ColumnsTest::bestFitFromTheMenuAndTheHeaderEdge()
{
    Fixture f;
    const QFontMetrics metrics(f.grid->tableView()->font());
    const int text = metrics.horizontalAdvance(QString::fromStdString(markupName));
    f.pickFromHeaderMenu("nume_prenume", {"Best fit"});
    const int fitted = f.grid->columnWidth("nume_prenume");
    QVERIFY2(fitted >= text + 4 && fitted <= text + 12, qPrintable(QString::number(fitted)));

    // A narrow number column is widened to its caption (with the drop-down button), and a
    // double-click on its header's right edge does the same as the menu.
    f.grid->setColumnWidth("s10", 20);
    const int edge = f.x("s10") + f.header()->sectionSize(f.column("s10")) - 1;
    const QPoint handle(edge, f.header()->sectionHeight() / 2);
    QTest::mouseMove(f.header()->viewport(), handle);
    QTest::mouseDClick(f.header()->viewport(), Qt::LeftButton, {}, handle);
    const int caption = QFontMetrics(f.header()->font()).horizontalAdvance("s10");
    QVERIFY2(f.grid->columnWidth("s10") > caption + 13,
             qPrintable(QString::number(f.grid->columnWidth("s10"))));
    QVERIFY(!f.grid->engine().sortOrder("s10")); // the double-click did not sort
    const int byEdge = f.grid->columnWidth("s10");
    f.grid->setColumnWidth("s10", 20);
    f.pickFromHeaderMenu("s10", {"Best fit"});
    QCOMPARE(f.grid->columnWidth("s10"), byEdge);

    // The footer's text counts; a group row's caption, drawn across the row, does not.
    f.grid->setFooterSummary("s1", "#,##0 \"ore in total\"");
    f.grid->groupBy("s9");
    f.grid->expandAll();
    f.pickFromHeaderMenu("s1", {"Best fit"});
    const QLabel* total = f.grid->footer()->cell("s1");
    QCOMPARE(total->text(), QString("604 ore in total"));
    QVERIFY(f.grid->columnWidth("s1") >= total->sizeHint().width());
    f.pickFromHeaderMenu("marca", {"Best fit"});
    const QString caption9 = f.index(0, "marca").data().toString();
    QVERIFY(caption9.startsWith("s9 : 9 (1"));
    QVERIFY(f.grid->columnWidth("marca") < metrics.horizontalAdvance(caption9));
}

void ColumnsTest::frozenColumnsStayInPlaceOnAHorizontalScroll()
{
    Fixture f;
    f.grid->setFooterSummary("s1", "#,##0");
    QScrollBar* bar = f.grid->horizontalScrollBar();
    // Scrolled by pixels to s3's left edge, then frozen up to nume_prenume: s3 stays first
    // beside the frozen columns.
    bar->setValue(f.header()->sectionPosition(f.column("s3")));
    f.grid->freezeColumnsUpTo("nume_prenume");
    QCOMPARE(f.grid->frozenField(), QString("nume_prenume"));
    QCOMPARE(f.x("marca"), 0);
    QCOMPARE(f.x("nume_prenume"), 80);
    QCOMPARE(f.x("s3"), 160);
    const QRect frozenEditor = f.editorGeometry("nume_prenume");
    const QRect frozenCell = f.grid->tableView()->visualRect(f.index(0, "nume_prenume"));
    const int indicatorWidth = f.grid->tableView()->verticalHeader()->width();
    QVERIFY(f.grid->footer()->isVisible());
    const QRect frozenTotal = f.grid->footer()->cell("nume_prenume")->geometry();

    // A step of the scroll bar is a column; the frozen ones keep their place, the others move.
    struct Step {
        int scrolled;
        QString firstBeside;
    };
    for (const Step& step : {Step{0, "s1"}, Step{4, "s5"}, Step{1, "s2"}}) {
        bar->setValue(step.scrolled);
        QCOMPARE(f.grid->frozenColumns()->scrolled(), step.scrolled);
        QCOMPARE(f.x("marca"), 0);
        QCOMPARE(f.x("nume_prenume"), 80);
        QCOMPARE(f.editorGeometry("nume_prenume"), frozenEditor);
        QCOMPARE(f.grid->tableView()->visualRect(f.index(0, "nume_prenume")), frozenCell);
        QCOMPARE(f.grid->tableView()->verticalHeader()->width(), indicatorWidth);
        QCOMPARE(f.x(step.firstBeside), 160);
        QCOMPARE(f.editorGeometry(step.firstBeside).left(), frozenEditor.right() + 3);
        QCOMPARE(f.grid->tableView()->visualRect(f.index(0, step.firstBeside)).left(), 160);
        QCOMPARE(f.grid->footer()->cell("nume_prenume")->geometry(), frozenTotal);
        QCOMPARE(f.grid->footer()->cell(step.firstBeside)->geometry().left(),
                 frozenTotal.right() + 3);
        for (int i = 1; i <= step.scrolled; ++i) {
            const QString past = QStringLiteral("s%1").arg(i);
            QVERIFY(f.header()->isSectionHidden(f.column(past)));
            QVERIFY(!f.grid->filterRow()->editor(past)->isVisible());
            QVERIFY(!f.grid->footer()->cell(past)->isVisible());
        }
        QCOMPARE(f.grid->columnWidth(step.firstBeside), 80); // nothing made narrow
    }
    // The scroll ends where the last column comes into view: 10 - 4 columns fit beside.
    QCOMPARE(bar->maximum(), 5);
    // A sideways turn of the wheel scrolls a column, and no further than the end.
    const auto wheel = [&](int sideways) {
        const QPoint at = f.grid->tableView()->viewport()->rect().center();
        QWheelEvent event(at, f.grid->tableView()->viewport()->mapToGlobal(at), QPoint(),
                          QPoint(sideways, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(f.grid->tableView()->viewport(), &event);
    };
    wheel(-120);
    QCOMPARE(bar->value(), 2);
    QCOMPARE(f.x("s3"), 160);
    bar->setValue(5);
    wheel(-120);
    QCOMPARE(bar->value(), 5);
    wheel(120);
    QCOMPARE(bar->value(), 4);

    // Unfreezing shows every column, scrolling by pixels again.
    f.grid->freezeColumnsUpTo({});
    for (int c = 0; c < 12; ++c)
        QVERIFY(!f.header()->isSectionHidden(c));
    QCOMPARE(bar->maximum(), f.grid->tableView()->horizontalScrollBar()->maximum());
    QVERIFY(bar->maximum() > 12);
}

void ColumnsTest::frozenColumnsFollowTheKeyboardAndChanges()
{
    Fixture f;
    grid::GridTableView* view = f.grid->tableView();
    f.grid->freezeColumnsUpTo("nume_prenume");
    QScrollBar* bar = f.grid->horizontalScrollBar();
    bar->setValue(3);
    view->setCurrentIndex(f.index(0, "s4"));
    // Left from the first column beside the frozen ones brings back the one scrolled past.
    QTest::keyClick(view, Qt::Key_Left);
    QCOMPARE(view->currentIndex().column(), f.column("s3"));
    QCOMPARE(bar->value(), 2);
    QCOMPARE(f.x("s3"), 160);
    // End reaches the last column and scrolls as far as it takes.
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(view->currentIndex().column(), f.column("s10"));
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(view->visualRect(view->currentIndex()).right() < view->viewport()->width());
    // Home: to the first column, the frozen ones in place.
    QTest::keyClick(view, Qt::Key_Home);
    QCOMPARE(view->currentIndex().column(), 0);
    QCOMPARE(f.x("marca"), 0);

    // A filter and a reload rebuild the header; the columns stay frozen and scrolled.
    bar->setValue(2);
    f.grid->setFilterRowText("s1", "1");
    QVERIFY(f.header()->isSectionHidden(f.column("s2")));
    QCOMPARE(f.x("s3"), 160);
    f.grid->setTable(wideTable());
    QVERIFY(f.header()->isSectionHidden(f.column("s2")));
    QCOMPARE(f.x("s3"), 160);
    // Scrolled back, the columns that were scrolled past have their widths.
    bar->setValue(0);
    QCOMPARE(f.grid->columnWidth("s1"), 80);
    QCOMPARE(f.grid->columnWidth("s2"), 80);
    // Hiding the frozen column lets go of the freeze until it shows again.
    f.grid->setColumnHidden("nume_prenume", true);
    QVERIFY(!f.grid->frozenColumns()->isActive());
    f.grid->setColumnHidden("nume_prenume", false);
    QVERIFY(f.grid->frozenColumns()->isActive());
    QCOMPARE(f.x("nume_prenume"), 80);

    // Right from the last frozen column goes to the next column, scrolled past or not, and
    // brings it back into view: the keyboard visits every column in order.
    bar->setValue(3);
    view->setCurrentIndex(f.index(0, "nume_prenume"));
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->currentIndex().column(), f.column("s1"));
    QCOMPARE(bar->value(), 0);
    QVERIFY(!f.header()->isSectionHidden(f.column("s1")));
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(view->currentIndex().column(), f.column("s2"));
}

void ColumnsTest::columnMenuFromTheKeyboard()
{
    Fixture f;
    grid::GridTableView* view = f.grid->tableView();
    view->setCurrentIndex(f.index(0, "nume_prenume"));
    {
        MenuPick pick({"Keep columns up to here in view"});
        QTest::keyClick(view, Qt::Key_Menu);
        QVERIFY(pick.picked);
        QVERIFY(pick.seen.contains("Best fit"));
        QVERIFY(pick.seen.contains("Columns"));
    }
    QCOMPARE(f.grid->frozenField(), QString("nume_prenume"));
    {
        MenuPick pick({"Unfreeze"});
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        QVERIFY(pick.picked);
    }
    QCOMPARE(f.grid->frozenField(), QString());
}

void ColumnsTest::menuOffersWhatTheStateAllows_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("field"); // the column the menu opens on; empty: beyond the last
    QTest::addColumn<QStringList>("items");
    const QStringList sort{"Sort Ascending", "Sort Descending", "Clear Sorting"};
    const QStringList filter{"Filter Values...", "Filter Builder..."};
    const QStringList column{"Best fit", "Keep columns up to here in view"};
    QTest::newRow("plain") << ""
                           << "s1"
                           << sort + QStringList{"Group By This Column"} + filter + column
                                  + QStringList{"Columns", "Column Chooser..."};
    QTest::newRow("beyond the last column")
        << ""
        << "" << QStringList{"Clear Sorting", "Filter Builder...", "Columns", "Column Chooser..."};
    // A field's "&" shows as itself, not as a shortcut mark.
    QTest::newRow("grouped, filtered, frozen")
        << "grouped filtered frozen"
        << "s1"
        << sort + QStringList{"Group By This Column", "Ungroup s&&2", "Expand All", "Collapse All"}
               + filter + QStringList{"Clear Filter"} + column
               + QStringList{"Unfreeze", "Columns", "Column Chooser..."};
}

// The items of the header's menu for each state, and each one doing what it says.
void ColumnsTest::menuOffersWhatTheStateAllows()
{
    QFETCH(QString, state);
    QFETCH(QString, field);
    QFETCH(QStringList, items);
    Fixture f;
    std::vector<gridtest::ColumnDef> columns{{"s1", ValueKind::Float}, {"s&2", ValueKind::Float}};
    f.grid->setColumns({{"s1", 80}, {"s&2", 80}});
    f.grid->setTable(makeTable(columns, {{1.0, 2.0}, {3.0, 2.0}}));
    if (state.contains("grouped"))
        f.grid->groupBy("s&2");
    if (state.contains("filtered"))
        f.grid->setFilterRowText("s1", "3");
    if (state.contains("frozen"))
        f.grid->freezeColumnsUpTo("s1");

    grid::HeaderMenu menu(*f.grid, field.isEmpty() ? -1 : f.column(field));
    QStringList shown;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            shown.append(action->text());
    QCOMPARE(shown, items);

    const auto trigger = [&menu](const QString& text) {
        for (QAction* action : menu.actions())
            if (action->text() == text)
                action->trigger();
    };
    if (field.isEmpty())
        return;
    trigger("Sort Descending");
    QCOMPARE(f.grid->engine().sortOrder(field), std::optional(Qt::DescendingOrder));
    if (state.isEmpty()) {
        trigger("Keep columns up to here in view");
        QCOMPARE(f.grid->frozenField(), field);
        trigger("Group By This Column");
        QCOMPARE(f.grid->engine().groupFields(), QStringList{field});
    } else {
        trigger("Clear Filter");
        QVERIFY(!f.grid->engine().hasFilter());
        trigger("Ungroup s&&2");
        QCOMPARE(f.grid->engine().groupFields(), QStringList{});
        trigger("Unfreeze");
        QCOMPARE(f.grid->frozenField(), QString());
    }
}

void ColumnsTest::cutShortTextShowsWholeAsATooltip()
{
    Fixture f;
    grid::GridTableView* view = f.grid->tableView();
    QWidget* cells = view->viewport();
    const QPoint longCell = view->visualRect(f.index(0, "nume_prenume")).center();
    QCOMPARE(toolTipAt(cells, longCell),
             "<p style='white-space:pre'>" + QString::fromStdString(longName) + "</p>");
    // Markup in a value is shown as written.
    const QPoint markupCell = view->visualRect(f.index(2, "nume_prenume")).center();
    QCOMPARE(toolTipAt(cells, markupCell), "<p style='white-space:pre'>"
                                               + QString::fromStdString(markupName).toHtmlEscaped()
                                               + "</p>");
    // A text that fits has none.
    QCOMPARE(toolTipAt(cells, view->visualRect(f.index(1, "nume_prenume")).center()), QString());
    QCOMPARE(toolTipAt(cells, view->visualRect(f.index(0, "s1")).center()), QString());

    // Headers alike: a caption cut short by a narrow column.
    QWidget* headers = f.header()->viewport();
    const QPoint caption(f.x("nume_prenume") + 5, f.header()->sectionHeight() / 2);
    QCOMPARE(toolTipAt(headers, caption), QString("<p style='white-space:pre'>nume_prenume</p>"));
    QCOMPARE(toolTipAt(headers, QPoint(f.x("s1") + 5, caption.y())), QString());
}

void ColumnsTest::typedFilterKeepsItsColumnInView_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::newRow("scrolled by pixels") << false;
    QTest::newRow("beside frozen columns") << true;
}

// Typing into a filter box far to the right: whatever the filter leaves (rows, or none), the box
// being typed into stays in view.
void ColumnsTest::typedFilterKeepsItsColumnInView()
{
    QFETCH(bool, frozen);
    Fixture f;
    QScrollBar* bar = f.grid->horizontalScrollBar();
    if (frozen)
        f.grid->freezeColumnsUpTo("nume_prenume");
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    QVERIFY(scrolled > 0);
    QLineEdit* editor = f.grid->filterRow()->editor("s9");
    const auto inView = [&] {
        const QRect box = editor->geometry();
        return editor->isVisible() && box.left() >= 0 && box.right() < f.grid->filterRow()->width();
    };
    QVERIFY(inView());
    QTest::mouseClick(editor, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
    struct Typed {
        const char* text; // typed over the box's text ("" empties it)
        int rows;
    };
    // A text that matches nothing, the box emptied (every row back, where the view's focused
    // cell had gone meanwhile), one that matches a row, and nothing again.
    for (const Typed& typed : {Typed{"1", 0}, Typed{"", 4}, Typed{"09", 1}, Typed{"x", 0}}) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, typed.text);
        QCOMPARE(f.grid->tableView()->model()->rowCount(), typed.rows);
        QVERIFY2(inView(), typed.text);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
        QCOMPARE(f.grid->header()->sectionViewportPosition(f.column("s9")), editor->x() - 1);
    }
    QCOMPARE(bar->value(), scrolled);
}

void ColumnsTest::tabWalksTheFilterBoxesInView_data()
{
    QTest::addColumn<bool>("frozen");
    QTest::newRow("scrolled by pixels") << false;
    QTest::newRow("beside frozen columns") << true;
}

// Tab and Shift+Tab walk the filter boxes in column order, bringing each into view as it takes
// the focus, from the first to the last and back, wherever the view was scrolled.
void ColumnsTest::tabWalksTheFilterBoxesInView()
{
    QFETCH(bool, frozen);
    Fixture f;
    grid::GridTableView* view = f.grid->tableView();
    // s5 first in view (beside the frozen columns, or at the left edge), s1 to s4 scrolled past.
    QScrollBar* bar = f.grid->horizontalScrollBar();
    if (frozen)
        f.grid->freezeColumnsUpTo("nume_prenume");
    bar->setValue(frozen ? 4 : f.header()->sectionPosition(f.column("s5")));
    // Up from the first row, in a column halfway along, leads into the filter row there.
    view->setCurrentIndex(f.index(0, "s7"));
    QTest::keyClick(view, Qt::Key_Up);
    QStringList fields{"marca", "nume_prenume"};
    for (int i = 1; i <= 10; ++i)
        fields.append(QStringLiteral("s%1").arg(i));
    const auto focusedField = [&]() -> QString {
        for (const QString& field : fields)
            if (QApplication::focusWidget() == f.grid->filterRow()->editor(field))
                return field;
        return QStringLiteral("(not a filter box)");
    };
    const auto inView = [&] {
        const QWidget* box = QApplication::focusWidget();
        return box->isVisible() && box->x() >= 0
               && box->geometry().right() < f.grid->filterRow()->width();
    };
    QCOMPARE(focusedField(), QString("s7"));
    QVERIFY(inView());
    const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, int from, int to) {
        const int step = to > from ? 1 : -1;
        for (int column = from + step; column != to + step; column += step) {
            QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            QCOMPARE(focusedField(), fields[column]);
            QVERIFY2(inView(), qPrintable(fields[column]));
        }
    };
    walk(Qt::Key_Tab, Qt::ShiftModifier, 8, 0);
    walk(Qt::Key_Tab, Qt::NoModifier, 0, 11);
    walk(Qt::Key_Backtab, Qt::ShiftModifier, 11, 0);
    // Past either end the row hands the keyboard back to the rows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
}

QTEST_MAIN(ColumnsTest)
#include "tst_grid_columns.moc"
