// Marking cells, rows and blocks with keys and clicks, and copying them; group rows opened and
// closed from the keyboard and from the group-by box's menu.

#include "grid/GridTestTables.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "grid/view/GroupByBox.h"
#include "grid/view/IndicatorHeader.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QtTest>

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

const QColor evenRow(0xD9, 0xEA, 0xF7);
const QColor oddRow(0xEA, 0xF3, 0xFB);
const QColor selection(0x31, 0x6A, 0xC5);

grid::GridStyleSheet sheet()
{
    grid::GridStyleSheet sheet(QStringLiteral("rows"));
    using E = grid::GridElement;
    sheet.setStyle(E::ContentEven, {evenRow, Qt::black, {}});
    sheet.setStyle(E::ContentOdd, {oddRow, Qt::black, {}});
    sheet.setStyle(E::Selection, {selection, Qt::white, {}});
    return sheet;
}

table::TablePtr people()
{
    return makeTable({{"nume", ValueKind::Text, 30},
                      {"dept", ValueKind::Text, 10},
                      {"marca", ValueKind::Integer},
                      {"note", ValueKind::LongText}},
                     {
                         {std::string("AB"), std::string("IT"), 1.0, std::string("<b>x</b>")},
                         {std::string("ABC"), std::string("HR"), 2.0, Cell{}},
                         {std::string("Dan"), std::string("IT"), 3.0, std::string("tab\there")},
                         {std::string("Eva"), std::string("HR"), 4.0, Cell{}},
                         {Cell{}, std::string("IT"), 5.0, Cell{}},
                     });
}

// A shown grid with the sample rows, the rows focused on the first cell.
struct Fixture {
    QWidget window;
    grid::GridWidget* grid;
    grid::GridTableView* view;

    explicit Fixture(table::TablePtr rows = people())
    {
        window.resize(800, 500);
        grid = new grid::GridWidget(&window);
        grid->setGridStyleSheet(sheet());
        grid->setGeometry(0, 0, 800, 500);
        grid->setTable(std::move(rows));
        view = grid->tableView();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));
        QGuiApplication::clipboard()->clear();
    }

    QModelIndex index(int row, const QString& field) const
    {
        return view->model()->index(row, grid->engine().columnOf(field));
    }
    QPoint cellCenter(int row, const QString& field) const
    {
        return view->visualRect(index(row, field)).center();
    }
    void click(int row, const QString& field, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cellCenter(row, field));
    }
    void clickIndicator(int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        grid::IndicatorHeader* indicator = view->indicator();
        const QPoint at(indicator->width() / 2,
                        indicator->sectionViewportPosition(row) + indicator->sectionSize(row) / 2);
        QTest::mouseClick(indicator->viewport(), Qt::LeftButton, modifiers, at);
    }
    void keys(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::ShiftModifier) const
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(view, key, modifiers);
    }
    QString copiedText() const
    {
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        return copied ? copied->text() : QString();
    }
    QString copiedHtml() const
    {
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        return copied ? copied->html() : QString();
    }
    // The colour painted in a cell beside its text (text cells are left-aligned, numbers right).
    QColor painted(int row, const QString& field) const
    {
        const QRect rect = view->visualRect(index(row, field));
        const bool right = grid->engine().isRightAligned(index(row, field).column());
        const QImage image = view->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        const int x = right ? rect.left() + 4 : rect.right() - 4;
        return image.pixelColor(QPoint(int(x * ratio), int(rect.center().y() * ratio)));
    }
};

QString lines(const QStringList& rows)
{
    return rows.join(u'\n');
}

} // namespace

class GridBlockSelectTest : public QObject {
    Q_OBJECT

private slots:
    void shiftArrowsMarkABlockAndCtrlCCopiesItWithCaptions();
    void clicksMarkCellsAndRows();
    void selectAllCopiesTheFilteredRowsAsShown();
    void groupRowsAreLeftOutAndClosedGroupsBringTheirRows();
    void aMillionRowsAreMarkedAndCopiedAsRanges();
    void groupKeysOpenAndCloseFromTheKeyboard();
    void groupByBoxMenuExpandsAndCollapsesAll();
};

void GridBlockSelectTest::shiftArrowsMarkABlockAndCtrlCCopiesItWithCaptions()
{
    Fixture f;
    f.view->setCurrentIndex(f.index(1, "nume"));
    f.keys(Qt::Key_Down, 1);
    f.keys(Qt::Key_Right, 3);
    f.keys(Qt::Key_Left, 1);
    QCOMPARE(f.view->currentIndex(), f.index(2, "marca"));
    QCOMPARE(f.copiedText(), lines({"nume\tdept\tmarca", "ABC\tHR\t2", "Dan\tIT\t3"}));
    const QString html = f.copiedHtml();
    QVERIFY(html.contains("<meta charset=\"utf-8\">"));
    QVERIFY(html.contains("<tr><th>nume</th><th>dept</th><th>marca</th></tr>"
                          "<tr><td>ABC</td><td>HR</td><td>2</td></tr>"
                          "<tr><td>Dan</td><td>IT</td><td>3</td></tr></table>"));

    // The marked cells show selected, the rest of the focused row does not.
    QCOMPARE(f.painted(1, "nume"), selection);
    QCOMPARE(f.painted(2, "marca"), selection);
    QCOMPARE(f.painted(2, "note"), evenRow);
    QCOMPARE(f.painted(3, "nume"), oddRow);

    // Upwards past the first marked row: the block turns around the cell it began at. Markup
    // stays text, a tab inside a value becomes a space.
    f.keys(Qt::Key_Up, 2);
    f.keys(Qt::Key_Right, 1);
    QCOMPARE(f.copiedText(),
             lines({"nume\tdept\tmarca\tnote", "AB\tIT\t1\t<b>x</b>", "ABC\tHR\t2\t"}));
    QVERIFY(f.copiedHtml().contains("<td>&lt;b&gt;x&lt;/b&gt;</td>"));
    f.keys(Qt::Key_Down, 2);
    QVERIFY(f.copiedText().endsWith("Dan\tIT\t3\ttab here"));

    // A move without Shift unmarks: Ctrl+C copies the focused row as it always has.
    QTest::keyClick(f.view, Qt::Key_Down);
    QCOMPARE(f.copiedText(), QString("Eva\tHR\t4\t"));
    QCOMPARE(f.painted(3, "nume"), selection);

    // Shift+Space widens the marked cells to their rows, Esc unmarks.
    f.keys(Qt::Key_Up, 1);
    QTest::keyClick(f.view, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(f.copiedText(),
             lines({"nume\tdept\tmarca\tnote", "Dan\tIT\t3\ttab here", "Eva\tHR\t4\t"}));
    // Ctrl+Space: the marked columns, every row.
    QTest::keyClick(f.view, Qt::Key_Escape);
    QCOMPARE(f.copiedText(), QString("Dan\tIT\t3\ttab here"));
    f.view->setCurrentIndex(f.index(0, "dept"));
    QTest::keyClick(f.view, Qt::Key_Space, Qt::ControlModifier);
    QCOMPARE(f.copiedText(), lines({"dept", "IT", "HR", "IT", "HR", "IT"}));
}

void GridBlockSelectTest::clicksMarkCellsAndRows()
{
    Fixture f;
    // Shift+click: the rectangle from the focused cell.
    f.click(1, "dept");
    f.click(3, "marca", Qt::ShiftModifier);
    QCOMPARE(f.view->currentIndex(), f.index(3, "marca"));
    QCOMPARE(f.copiedText(), lines({"dept\tmarca", "HR\t2", "IT\t3", "HR\t4"}));

    // Ctrl+click adds a cell apart: cells between that are not marked copy empty, so the
    // marked ones keep their places.
    f.click(0, "note", Qt::ControlModifier);
    QCOMPARE(f.copiedText(),
             lines({"dept\tmarca\tnote", "\t\t<b>x</b>", "HR\t2\t", "IT\t3\t", "HR\t4\t"}));
    // Ctrl+click on a marked cell takes it out; the rest of the block stays.
    f.click(2, "dept", Qt::ControlModifier);
    QCOMPARE(f.painted(2, "dept"), evenRow);
    QCOMPARE(f.painted(2, "marca"), selection);
    QCOMPARE(f.copiedText(),
             lines({"dept\tmarca\tnote", "\t\t<b>x</b>", "HR\t2\t", "\t3\t", "HR\t4\t"}));

    // A plain click unmarks, also on the focused cell.
    f.click(2, "dept");
    QCOMPARE(f.copiedText(), QString("Dan\tIT\t3\ttab here"));

    // The indicator column: a click focuses a row, Shift+click marks whole rows from it,
    // Ctrl+click adds a row or takes one out.
    f.clickIndicator(1);
    QCOMPARE(f.view->currentIndex().row(), 1);
    f.clickIndicator(2, Qt::ShiftModifier);
    f.clickIndicator(4, Qt::ControlModifier);
    QCOMPARE(f.painted(4, "note"), selection);
    f.clickIndicator(1, Qt::ControlModifier);
    QCOMPARE(f.copiedText(),
             lines({"nume\tdept\tmarca\tnote", "Dan\tIT\t3\ttab here", "\tIT\t5\t"}));
    QCOMPARE(f.painted(1, "nume"), oddRow);
}

void GridBlockSelectTest::selectAllCopiesTheFilteredRowsAsShown()
{
    Fixture f;
    f.grid->setFilterRowText("dept", "it");
    f.grid->setSortOrder("marca", Qt::DescendingOrder);
    f.view->setFocus();
    QTest::keyClick(f.view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.painted(0, "nume"), selection);
    QCOMPARE(f.painted(2, "note"), selection);
    QCOMPARE(f.copiedText(), lines({"nume\tdept\tmarca\tnote", "\tIT\t5\t", "Dan\tIT\t3\ttab here",
                                    "AB\tIT\t1\t<b>x</b>"}));
    // The display changing unmarks: what was marked were positions.
    f.grid->setFilterRowText("dept", "");
    QCOMPARE(f.copiedText().count(u'\n'), 0);
}

void GridBlockSelectTest::groupRowsAreLeftOutAndClosedGroupsBringTheirRows()
{
    Fixture f;
    f.grid->groupBy("dept");
    f.grid->setGroupExpanded(1, true); // dept : HR (2) closed, dept : IT (3) open below it
    QCOMPARE(f.view->model()->rowCount(), 5);
    f.view->setFocus();
    f.view->setCurrentIndex(f.index(0, "nume"));
    // The closed group row stands for its records; the open one for none itself.
    f.keys(Qt::Key_Down, 2);
    f.keys(Qt::Key_Right, 1);
    QCOMPARE(f.copiedText(), lines({"nume\tmarca", "ABC\t2", "Eva\t4", "AB\t1"}));
    QTest::keyClick(f.view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(f.copiedText(), lines({"nume\tmarca\tnote", "ABC\t2\t", "Eva\t4\t", "AB\t1\t<b>x</b>",
                                    "Dan\t3\ttab here", "\t5\t"}));
}

void GridBlockSelectTest::aMillionRowsAreMarkedAndCopiedAsRanges()
{
    constexpr int count = 1'000'000;
    std::vector<table::Column> columns;
    columns.emplace_back("marca", ValueKind::Integer, 0);
    for (int i = 0; i < count; ++i)
        columns[0].appendNumber(double(i));
    Fixture f(std::make_shared<const table::Table>(std::move(columns)));
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(f.view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.painted(count - 1, "marca"), selection);
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(f.view->currentIndex().row(), count - 1);
    QVERIFY(f.view->selectionModel()->selection().isEmpty());
    const QString text = f.copiedText();
    QCOMPARE(text.count(u'\n'), count);
    QVERIFY(text.endsWith("\n999998\n999999"));
}

void GridBlockSelectTest::groupKeysOpenAndCloseFromTheKeyboard()
{
    Fixture f;
    f.grid->groupBy("dept");
    f.grid->groupBy("nume");
    QAbstractItemModel* model = f.view->model();
    QCOMPARE(model->rowCount(), 2); // dept : HR, dept : IT, both closed
    auto expanded = [&](int row) {
        return model->index(row, 0).data(grid::GridItemModel::GroupExpandedRole).toBool();
    };
    // "*" (typed with Shift) opens the IT group and every group inside it, HR stays closed.
    f.view->setCurrentIndex(model->index(1, 0));
    QTest::keyClick(f.view, Qt::Key_Asterisk, Qt::ShiftModifier);
    QCOMPARE(model->rowCount(), 2 + 3 + 3);
    QCOMPARE(f.view->currentIndex().row(), 1);
    QVERIFY(!expanded(0));
    for (int row : {2, 4, 6})
        QVERIFY(expanded(row));
    // "+" typed with Shift opens one level, "-" closes it.
    f.view->setCurrentIndex(model->index(0, 0));
    QTest::keyClick(f.view, Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(model->rowCount(), 2 + 2 + 3 + 3);
    QVERIFY(!expanded(1));
    QTest::keyClick(f.view, Qt::Key_Minus);
    QCOMPARE(model->rowCount(), 8);
    // Left on the open IT group closes it; its inner groups stay open for the next opening.
    f.view->setCurrentIndex(model->index(1, 0));
    QTest::keyClick(f.view, Qt::Key_Left);
    QCOMPARE(model->rowCount(), 2);
    QTest::keyClick(f.view, Qt::Key_Right);
    QCOMPARE(model->rowCount(), 8);
}

void GridBlockSelectTest::groupByBoxMenuExpandsAndCollapsesAll()
{
    Fixture f;
    f.grid->groupBy("dept");
    QAbstractItemModel* model = f.view->model();
    QCOMPARE(model->rowCount(), 2);
    grid::GroupByBox* box = f.grid->groupByBox();
    QTRY_COMPARE(box->levelButtons().size(), 1);
    QToolButton* level = box->levelButtons().first();
    QTRY_VERIFY(level->isVisible());

    // Picks an item of the menu that opens next, keeping its items' texts.
    QStringList seen;
    auto pickNext = [&seen](const QString& item) {
        QTimer::singleShot(0, [&seen, item] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            seen.clear();
            for (QAction* action : menu->actions())
                seen.append(action->text());
            for (QAction* action : menu->actions())
                if (action->text() == item)
                    action->trigger();
            menu->close();
        });
    };

    // From the keyboard: Shift+F10 on a level's button.
    level->setFocus();
    pickNext("Expand all");
    QTest::keyClick(level, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(seen, (QStringList{"Expand all", "Collapse all"}));
    QCOMPARE(model->rowCount(), 7);
    // The Menu key, through the context-menu event a platform sends for it.
    pickNext("Collapse all");
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(level, &menuKey);
    QCOMPARE(model->rowCount(), 2);
    // A right click on the box itself.
    pickNext("Expand all");
    const QPoint inBox(box->width() - 10, box->height() / 2);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inBox, box->mapToGlobal(inBox));
    QApplication::sendEvent(box, &rightClick);
    QCOMPARE(model->rowCount(), 7);
}

QTEST_MAIN(GridBlockSelectTest)
#include "tst_grid_block_select.moc"
