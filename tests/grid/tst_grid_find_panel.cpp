// The grid's find panel through the keyboard: Ctrl+F, typing, stepping with Enter, F3 and
// Shift+F3 through rows in display order (also into collapsed groups), the count, the
// highlights painted in the cells, and Esc giving the view back.

#include "grid/GridTestTables.h"
#include "grid/view/FindPanel.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

class GridFindPanelTest : public QObject {
    Q_OBJECT

private:
    QWidget* window = nullptr;
    grid::GridWidget* grid = nullptr;

    grid::FindPanel* panel() const { return grid->findPanel(); }
    QString count() const { return panel()->countLabel()->text(); }
    QString focusedName() const
    {
        const int row = grid->focusedRow();
        return grid->engine().displayText(row, grid->engine().columnOf("nume"));
    }
    int focusedColumn() const { return grid->tableView()->currentIndex().column(); }

private slots:
    void init()
    {
        window = new QWidget;
        window->resize(600, 400);
        grid = new grid::GridWidget(window);
        grid->setGeometry(0, 0, 600, 400);
        grid->setColumns({{"nume", 160}, {"dept", 80}, {"salar", 80}});
        grid->setTable(makeTable({{"nume", ValueKind::Text, 30},
                                  {"dept", ValueKind::Text, 10},
                                  {"salar", ValueKind::Float}},
                                 {
                                     {std::string("POPESCU ION"), std::string("HR"), 1500.0},
                                     {std::string("ȘTEFĂNESCU ANA"), std::string("IT"), 2000.0},
                                     {std::string("STAN MARIA"), std::string("HR"), 1750.0},
                                     {std::string("Ştefan Dan"), std::string("IT"), 3100.0},
                                     {std::string("RADU"), std::string("stefan"), Cell{}},
                                 }));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        grid->setFocus();
    }
    void cleanup() { delete window; }

    // Ctrl+F opens the line with the focus in it; the count follows each keystroke, the first
    // row holding the text gets the focus on the cell that holds it.
    void typingFindsAcrossColumns()
    {
        QVERIFY(!panel()->isVisible());
        QTest::keyClick(grid->tableView(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(panel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), panel()->box());
        QTest::keyClicks(panel()->box(), "stef");
        QCOMPARE(count(), QString("1 of 3"));
        QCOMPARE(focusedName(), QString("ȘTEFĂNESCU ANA"));
        QTest::keyClicks(panel()->box(), "an");
        QCOMPARE(count(), QString("1 of 3")); // ȘTEFĂNESCU, Ştefan, RADU's "stefan"
        QTest::keyClick(panel()->box(), Qt::Key_Return);
        QCOMPARE(focusedName(), QString("Ştefan Dan"));
        QCOMPARE(count(), QString("2 of 3"));
        QTest::keyClick(panel()->box(), Qt::Key_F3);
        QCOMPARE(focusedName(), QString("RADU"));
        QCOMPARE(focusedColumn(), 1);                // the cell that holds it
        QTest::keyClick(panel()->box(), Qt::Key_F3); // round to the first
        QCOMPARE(count(), QString("1 of 3"));
        QTest::keyClick(panel()->box(), Qt::Key_F3, Qt::ShiftModifier); // and back
        QCOMPARE(focusedName(), QString("RADU"));
        QTest::keyClick(panel()->box(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(count(), QString("2 of 3"));
        QTest::keyClicks(panel()->box(), "x");
        QCOMPARE(count(), QString("No matches"));
        // Numbers are found by their shown text; F3 works from the rows too.
        panel()->box()->clear();
        QTest::keyClicks(panel()->box(), "00"); // 1500, 2000 and 3100; the focus stays on 3100
        QCOMPARE(count(), QString("3 of 3"));
        grid->tableView()->setFocus();
        QTest::keyClick(grid->tableView(), Qt::Key_F3);
        QCOMPARE(count(), QString("1 of 3"));
        QCOMPARE(focusedColumn(), 2);
    }

    // The count and the steps follow the display: sorted rows step in their shown order, a
    // filter leaves its hidden rows out, a match in a collapsed group is opened up.
    void stepsFollowTheDisplay()
    {
        QTest::keyClick(grid->tableView(), Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(panel()->box(), "hr");
        QCOMPARE(count(), QString("1 of 2"));
        grid->toggleSort("nume");
        grid->toggleSort("nume"); // descending: STAN before POPESCU, which keeps the focus
        QCOMPARE(count(), QString("2 of 2"));
        QTest::keyClick(panel()->box(), Qt::Key_F3);
        QCOMPARE(focusedName(), QString("STAN MARIA"));
        QCOMPARE(count(), QString("1 of 2"));
        grid->setFilterRowText("salar", "1500");
        QCOMPARE(count(), QString("1 of 1"));
        grid->setFilterRowText("salar", "");
        grid->clearSort();
        grid->groupBy("dept");
        grid->collapseAll();
        panel()->box()->clear();
        QTest::keyClicks(panel()->box(), "dan");
        QTest::keyClick(panel()->box(), Qt::Key_F3);
        QCOMPARE(focusedName(), QString("Ştefan Dan"));
        QVERIFY(!grid->engine().isGroupRow(grid->focusedRow()));
    }

    // The matching text is painted in the cells while the panel is open; Esc closes it, gives the
    // focus back to the rows and takes the highlights away.
    void highlightsAndEscape()
    {
        grid::GridTableView* view = grid->tableView();
        const QImage before = view->viewport()->grab().toImage();
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(panel()->box(), "maria");
        grid->setFocusedRow(0);
        const QRect cell = view->visualRect(grid->model()->index(2, 0));
        const QImage found = view->viewport()->grab().toImage();
        const QColor mark(0xFE, 0xD5, 0x47);
        const auto marked = [&](const QImage& image) {
            const qreal ratio = image.devicePixelRatio();
            for (int x = cell.left(); x < cell.right(); ++x)
                if (image.pixelColor(int(x * ratio), int(cell.center().y() * ratio)) == mark)
                    return true;
            return false;
        };
        QVERIFY(!marked(before));
        QVERIFY(marked(found));
        // KV_SHOTS=folder keeps a picture of the open panel, for a look under a real display.
        if (const QString shots = qEnvironmentVariable("KV_SHOTS"); !shots.isEmpty())
            window->grab().save(shots + "/find-panel.png");
        QTest::keyClick(panel()->box(), Qt::Key_Escape);
        QVERIFY(!panel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), view);
        QVERIFY(!marked(view->viewport()->grab().toImage()));
        // Opened again, it keeps the text, selected, and goes to it again.
        QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(panel()->box()->selectedText(), QString("maria"));
        QCOMPARE(count(), QString("1 of 1"));
    }

    void accessibleNames()
    {
        QTest::keyClick(grid->tableView(), Qt::Key_F, Qt::ControlModifier);
        for (QWidget* part : panel()->findChildren<QWidget*>())
            if (!qobject_cast<QLabel*>(part) && part->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!part->accessibleName().isEmpty(),
                         qPrintable(part->metaObject()->className()));
        const auto labels = panel()->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [&](QLabel* l) { return l->buddy() == panel()->box(); }));
    }
};

QTEST_MAIN(GridFindPanelTest)
#include "tst_grid_find_panel.moc"
