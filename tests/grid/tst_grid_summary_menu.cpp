// The summary the user chooses for a column: the menu of a footer cell and of a group row, opened
// with the mouse and from the keyboard, and what the footer, the group captions, a screen reader
// and the exported workbook then show.

#include "grid/GridTestTables.h"
#include "grid/view/GridFooter.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "grid/xlsx/XlsxWriter.h"
#include "support/XlsxSheet.h"

#include <QAccessible>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

table::TablePtr people()
{
    return makeTable({{"nume", ValueKind::Text, 30},
                      {"dept", ValueKind::Text, 10},
                      {"marca", ValueKind::Integer},
                      {"note", ValueKind::LongText}},
                     {
                         {std::string("AB"), std::string("IT"), 1.0, std::string("x")},
                         {std::string("ABC"), std::string("HR"), 2.0, Cell{}},
                         {std::string("Dan"), std::string("IT"), 3.0, std::string("y")},
                         {std::string("Eva"), std::string("HR"), 4.0, Cell{}},
                         {Cell{}, std::string("IT"), 5.0, Cell{}},
                     });
}

// Chooses an item of the menu that opens next with key presses, as a user does, keeping what
// the menu offered: its items' texts, which one was checked and which could be chosen.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(QList<Qt::Key> keys) : m_keys(std::move(keys))
    {
        QTimer::singleShot(0, this, [this] { press(); });
    }
    QStringList items;
    QString checked;
    QStringList disabled;
    QString accessibleName;

private:
    void press()
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(10, this, [this] { press(); });
            return;
        }
        accessibleName = menu->accessibleName();
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            items.append(action->text());
            if (action->isChecked())
                checked = action->text();
            if (!action->isEnabled())
                disabled.append(action->text());
        }
        for (const Qt::Key key : m_keys)
            QTest::keyClick(menu, key);
    }
    QList<Qt::Key> m_keys;
};

// A right click as the platform delivers it: to the window, which makes of the press a
// context-menu event for the widget under the pointer.
void rightClick(QWidget* widget, const QPoint& at)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, widget->mapTo(top, at));
}

void rightClick(QWidget* widget)
{
    rightClick(widget, widget->rect().center());
}

const QStringList allKinds{"Sum", "Minimum", "Maximum", "Count", "Average", "None"};

struct Fixture {
    QWidget window;
    grid::GridWidget* grid;

    Fixture()
    {
        window.resize(800, 400);
        grid = new grid::GridWidget(&window);
        grid->setGeometry(0, 0, 800, 400);
        grid->setColumns({{"nume", -1}, {"dept", -1}, {"marca", 80}, {"note", -1}});
        grid->setTable(people());
        window.show();
        window.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&window)); }();
        grid->tableView()->setFocus();
    }
    QLabel* footerCell(const QString& field) const { return grid->footer()->cell(field); }
    QString readable(const QString& field) const
    {
        return QAccessible::queryAccessibleInterface(footerCell(field))->text(QAccessible::Name);
    }
    QString caption(int row) const
    {
        return grid->tableView()->model()->index(row, 0).data().toString();
    }
    // A right click on the middle of a display row, under a column.
    void rightClickRow(int row, const QString& field) const
    {
        grid::GridTableView* view = grid->tableView();
        const int column = grid->engine().columnOf(field);
        const QPoint at(view->columnViewportPosition(column) + 10,
                        view->rowViewportPosition(row) + view->rowHeight(row) / 2);
        rightClick(view->viewport(), at);
    }
};

} // namespace

class SummaryMenuTest : public QObject {
    Q_OBJECT

private slots:
    void rightClickOnAFooterCellChoosesItsSummary();
    void aColumnWithoutNumbersCountsItsValues();
    void groupRowsOfferTheSameChoice();
    void footerCellsFromTheKeyboard();
};

// The designed footer's sum is the default; the user's choice replaces it, keeps the designed
// pattern, follows the filter, reads aloud and goes into the workbook as shown.
void SummaryMenuTest::rightClickOnAFooterCellChoosesItsSummary()
{
    Fixture f;
    f.grid->setFooterSummary("marca", "#,##0");
    QTRY_VERIFY(f.footerCell("marca")->isVisible());
    QCOMPARE(f.footerCell("marca")->text(), QString("15"));
    QCOMPARE(f.readable("marca"), QString("Sum of marca: 15"));
    {
        MenuKeys keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        rightClick(f.footerCell("marca"));
        QCOMPARE(keys.items, allKinds);
        QCOMPARE(keys.checked, QString("Sum"));
        QCOMPARE(keys.disabled, QStringList{});
        QCOMPARE(keys.accessibleName, QString("Summary of marca"));
    }
    QCOMPARE(f.footerCell("marca")->text(), QString("Max: 5"));
    QCOMPARE(f.readable("marca"), QString("Maximum of marca: 5"));
    f.grid->setFilterRowText("dept", "hr");
    QCOMPARE(f.footerCell("marca")->text(), QString("Max: 4"));
    QCOMPARE(f.readable("marca"), QString("Maximum of marca: 4"));

    // Average, over the two rows the filter keeps, in the designed pattern.
    {
        MenuKeys keys(
            {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        rightClick(f.footerCell("marca"));
        QCOMPARE(keys.checked, QString("Maximum"));
    }
    QCOMPARE(f.footerCell("marca")->text(), QString("Avg: 3"));

    // The workbook's footer row holds the average as a number shown the same way.
    QTemporaryDir dir;
    const QString path = dir.filePath("chosen.xlsx");
    grid::writeXlsx(f.grid->engine(), path);
    const auto rows =
        xlsxsheet::readSheet(xlsxsheet::unzipMember(path, "xl/worksheets/sheet1.xml"));
    QCOMPARE(rows.size(), 1 + 2 + 1);
    QCOMPARE(rows.last().cells["C"].value, QString("3"));
    QVERIFY(QString::fromUtf8(xlsxsheet::unzipMember(path, "xl/styles.xml"))
                .contains("formatCode=\"&quot;Avg: &quot;#,##0\""));
}

void SummaryMenuTest::aColumnWithoutNumbersCountsItsValues()
{
    Fixture f;
    f.grid->setFooterSummary("marca", "#,##0");
    QTRY_VERIFY(f.footerCell("nume")->isVisible());
    QCOMPARE(f.readable("nume"), QString("nume"));
    {
        // The first item that can be chosen is Count.
        MenuKeys keys({Qt::Key_Down, Qt::Key_Return});
        rightClick(f.footerCell("nume"));
        QCOMPARE(keys.checked, QString("None"));
        QCOMPARE(keys.disabled, (QStringList{"Sum", "Minimum", "Maximum", "Average"}));
    }
    QCOMPARE(f.footerCell("nume")->text(), QString("Count: 4")); // the null is not counted
    QCOMPARE(f.readable("nume"), QString("Count of nume: 4"));
}

// A group row's menu is its column's: the captions show the choice per group, the footer over
// all; with every summary gone the footer stays, to choose again from.
void SummaryMenuTest::groupRowsOfferTheSameChoice()
{
    Fixture f;
    f.grid->groupBy("dept");
    QVERIFY(!f.grid->footer()->isVisible());
    QCOMPARE(f.caption(0), QString("dept : HR (2)"));
    {
        MenuKeys keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
        f.rightClickRow(0, "marca");
        QCOMPARE(keys.items, allKinds);
        QCOMPARE(keys.checked, QString("None"));
    }
    QCOMPARE(f.caption(0), QString("dept : HR (2; Minimum of marca: 2)"));
    QCOMPARE(f.caption(1), QString("dept : IT (3; Minimum of marca: 1)"));
    QTRY_VERIFY(f.grid->footer()->isVisible());
    QCOMPARE(f.footerCell("marca")->text(), QString("Min: 1"));

    // Shift+F10 on the focused group row, in the focused column; Up reaches None, the last item.
    f.grid->tableView()->setCurrentIndex(
        f.grid->tableView()->model()->index(1, f.grid->engine().columnOf("marca")));
    {
        MenuKeys keys({Qt::Key_Up, Qt::Key_Return});
        QTest::keyClick(f.grid->tableView(), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(keys.checked, QString("Minimum"));
    }
    QCOMPARE(f.caption(0), QString("dept : HR (2)"));
    QCOMPARE(f.footerCell("marca")->text(), QString());
    QVERIFY(f.grid->footer()->isVisible());
    // The footer's first cell is then its tab stop, so the keyboard still reaches it.
    QCOMPARE(f.footerCell("nume")->focusPolicy(), Qt::StrongFocus);
}

// The cells with a summary are tab stops; Left and Right walk every cell, and the Menu key opens
// the focused cell's menu.
void SummaryMenuTest::footerCellsFromTheKeyboard()
{
    Fixture f;
    f.grid->setFooterSummary("marca", "#,##0");
    QTRY_VERIFY(f.footerCell("marca")->isVisible());
    QTest::keyClick(f.grid->tableView(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), f.footerCell("marca"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), f.footerCell("note"));
    {
        MenuKeys keys({Qt::Key_Down, Qt::Key_Return});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
        QCOMPARE(keys.accessibleName, QString("Summary of note"));
    }
    QCOMPARE(f.footerCell("note")->text(), QString("Count: 2"));
    // The cell keeps the focus in its window (the offscreen platform leaves no window active
    // once a menu has closed).
    QCOMPARE(f.window.focusWidget(), f.footerCell("note"));
    QTest::keyClick(f.footerCell("note"), Qt::Key_Left);
    QCOMPARE(f.window.focusWidget(), f.footerCell("marca"));
    QTest::keyClick(f.footerCell("marca"), Qt::Key_Left);
    QCOMPARE(f.window.focusWidget(), f.footerCell("dept"));
}

QTEST_MAIN(SummaryMenuTest)
#include "tst_grid_summary_menu.moc"
