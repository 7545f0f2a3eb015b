#include "ReportHarness.h"

#include "grid/engine/GridEngine.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridNavigator.h"
#include "grid/view/GridTableView.h"
#include "platform/LinkLabel.h"
#include "platform/ShellOpen.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

namespace {

// What has the keyboard focus, by the name of the window's control that holds it (a date box's
// inner editor counts as the date box), or the accessible name of a part of the grid.
QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return "(none)";
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name.startsWith("cx") && name != "cxGrid1" && name != "cxGrid1DBTableView1")
            return name;
        if (name.startsWith("Label"))
            return name;
    }
    return focus->accessibleName();
}

// The controls Tab visits. Within a date box Tab first walks the box's day, month and year.
QStringList tabWalk(int steps)
{
    QStringList names{focusName()};
    for (int step = 0; step < steps; ++step) {
        for (int press = 0; press < 4 && focusName() == names.back(); ++press)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.append(focusName());
    }
    return names;
}

// Shows a window and waits until it has the keyboard.
bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The width the grid gives a column by default: characters times the Content font's "0", + 4.
int defaultWidth(const grid::GridWidget& grid, int characters)
{
    const QFont content = grid.gridStyleSheet().font(grid::GridElement::Content, grid.font());
    return characters * QFontMetrics(content).horizontalAdvance(u'0') + 4;
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private slots:
    void init() { KV_REQUIRE_DATABASES(); }

    void statementWindowLayout();
    void statementWindowFocusTabOrderAndWidths();
    void statementCaptionsReadWholeAtTheDesignedWidths();
    void lastFileLabelShowsTheFocus();
    void statementSecondLoadAndRefreshShowNewRows();
    void statementLoadsAndReRunKeepsUserState();
    void statementFailedFirstLoadThenRetry();
    void statementHiddenWindowKeepsRows();
    void historyWindowLayout();
    void historyWindowFocusAndTabOrder();
    void historyLoadsRangeWithFooter();
    void historyRangeEdgeCases();
    void historyRefreshUsesLastLoadedDates();
    void historyFailedLoadEmptiesGridKeepsDates();
    void historyEmptiedDateBoxRefused();
    void historyTypedDatesAreTheRangeLoaded();
    void historyEnterTwiceOpensNothing();
};

void TestReportWindows::statementWindowLayout()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    QCOMPARE(w.windowTitle(), QString("fAnalizaStat"));
    QCOMPARE(w.size(), QSize(837, 617));
    QCOMPARE(w.cxButton2->text(), QString("Prezinta date"));
    QCOMPARE(w.cxButton1->text(), QString("Export Excel"));
    QCOMPARE(w.Label6->text(), QString("Ultimul fisier exportat: "));
    QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
    QVERIFY(w.LabelPathSave->font().underline());
    QCOMPARE(w.Label6->buddy(), static_cast<QWidget*>(w.LabelPathSave));
    QVERIFY(w.LabelPathSave->x() > w.Label6->geometry().right());
    QCOMPARE(w.cxGrid1->geometry(), QRect(8, 48, 813, 505));
    QCOMPARE(w.cxGrid1->engine().columnCount(), 57);
    // The grid wears the data module's style sheet, the program's own look.
    const grid::GridStyleSheet& sheet = w.cxGrid1->gridStyleSheet();
    const grid::GridStyleSheet& programSheet = h.objects->dmCon->GridTableViewStyleSheetDevExpress;
    QCOMPARE(sheet.caption(), QString("DevExpress"));
    for (const auto element : {grid::GridElement::Header, grid::GridElement::ContentOdd})
        QCOMPARE(sheet.style(element).background, programSheet.style(element).background);
    QVERIFY(!w.cxButton2->isDefault() && !w.cxButton1->isDefault());
    // The grid keeps its margins and the export line its distance to the bottom edge.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.resize(1000, 700);
    QTest::qWait(0);
    QCOMPARE(w.cxGrid1->geometry(), QRect(8, 48, 1000 - 24, 700 - 112));
    QCOMPARE(w.cxButton1->geometry(), QRect(48, 700 - 41, 75, 25));
}

void TestReportWindows::statementWindowFocusTabOrderAndWidths()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    // Designed widths, before the first load as after it: a text column without a width of its
    // own is as wide as its declared length, a number column as 10 characters.
    const QStringList fields{"f_f", "general_industrial", "functie", "norma", "gender", "year"};
    const auto widths = [&] {
        QList<int> found;
        for (const QString& field : fields)
            found << w.cxGrid1->columnWidth(field);
        return found;
    };
    const grid::GridWidget& grid = *w.cxGrid1;
    const QList<int> designed{defaultWidth(grid, 7),  defaultWidth(grid, 30),
                              defaultWidth(grid, 30), defaultWidth(grid, 10),
                              defaultWidth(grid, 10), 48};
    QCOMPARE(widths(), designed);

    // First shown, the window gives the keyboard to the grid's rows; Tab goes through the
    // grid's own parts, then "Export Excel", "Prezinta date" and the last-exported-file label,
    // and back to the rows. Before a load only the Filter button and the info panel of the
    // navigator can be reached.
    QVERIFY(showActive(w));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.cxGrid1->tableView()));
    QCOMPARE(tabWalk(6), (QStringList{"Rows", "Filter", "Record position", "cxButton1", "cxButton2",
                                      "LabelPathSave", "Rows"}));

    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(widths(), designed);
}

// The narrow columns of the design show their captions whole in the header's font (one of
// "MS Sans Serif"'s widths), where the drop-down arrow is not wanted.
void TestReportWindows::statementCaptionsReadWholeAtTheDesignedWidths()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    QVERIFY(showActive(w));
    grid::GridHeader* header = w.cxGrid1->header();
    const QStringList installed = QFontDatabase::families();
    const QStringList sameWidths{"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                 "Liberation Sans", "Arimo"};
    if (std::none_of(sameWidths.begin(), sameWidths.end(),
                     [&](const QString& family) { return installed.contains(family); }))
        QSKIP("No font of MS Sans Serif's widths is installed");
    const QFontMetrics metrics(header->font());
    // Away from the grid: no column is the keyboard's.
    w.cxButton1->setFocus();
    for (const char* field : {"year", "month", "id_code", "co", "tip_salariat", "impozit", "cam"}) {
        const int column = w.cxGrid1->engine().columnOf(field);
        const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                            header->sectionHeight());
        QVERIFY(!header->showsFilterButton(column));
        const int room = header->captionRect(section, column).width();
        QVERIFY2(metrics.horizontalAdvance(field) <= room, field);
    }
}

// The last-exported-file label, reached with Tab, shows that it has the keyboard: a dotted frame
// around its text, gone when the focus moves on.
void TestReportWindows::lastFileLabelShowsTheFocus()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    QVERIFY(showActive(w));
    platform::LinkLabel* label = w.LabelPathSave;
    const QImage unfocused = label->grab().toImage();
    w.cxButton2->setFocus();
    QTest::keyClick(w.cxButton2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(label));
    const QImage focused = label->grab().toImage();
    QCOMPARE(focused.size(), unfocused.size());
    // The frame runs along the label's edges, where the text leaves the background.
    const qreal ratio = focused.devicePixelRatio();
    int framed = 0;
    for (int x = 0; x < label->width(); ++x)
        for (const int y : {0, label->height() - 1})
            framed += focused.pixelColor(int(x * ratio), int(y * ratio))
                      != unfocused.pixelColor(int(x * ratio), int(y * ratio));
    QVERIFY2(framed > label->width() / 2, qPrintable(QString::number(framed)));
    QTest::keyClick(label, Qt::Key_Tab);
    QVERIFY(!label->hasFocus());
    QCOMPARE(label->grab().toImage(), unfocused);
}

void TestReportWindows::statementLoadsAndReRunKeepsUserState()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QVERIFY(w.dsAnalizaStat.isActive());
    QCOMPARE(w.dsAnalizaStat.recordCount(), 8);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
    QCOMPARE(w.cxGrid1->model()
                 ->index(0, w.cxGrid1->engine().columnOf("nume_prenume"))
                 .data()
                 .toString(),
             QString("ALBU ANA"));
    QVERIFY(!w.dsAnalizaStat.connection()->connected());

    w.cxGrid1->setFilterRowText("gender", "m");
    w.cxGrid1->toggleSort("id_code");
    w.cxGrid1->toggleSort("id_code");
    const int shownBefore = w.cxGrid1->engine().rowCount();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.cxGrid1->engine().rowCount(), shownBefore);
    QCOMPARE(w.cxGrid1->engine().filterRowText("gender"), QString("m"));
    QCOMPARE(w.cxGrid1->engine().sortKeys().size(), 1);
}

void TestReportWindows::statementSecondLoadAndRefreshShowNewRows()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    w.cxGrid1->setFilterRowText("gender", "m");
    w.cxGrid1->setSortOrder("id_code", Qt::DescendingOrder);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 3); // 106 twice, 102
    const auto companies = [&] {
        QStringList seen;
        const int column = w.cxGrid1->engine().columnOf("company");
        for (int row = 0; row < w.cxGrid1->engine().rowCount(); ++row)
            seen << w.cxGrid1->engine().displayText(row, column);
        seen.removeDuplicates();
        seen.sort();
        return seen;
    };
    const auto idCodes = [&] {
        QStringList seen;
        const int column = w.cxGrid1->engine().columnOf("id_code");
        for (int row = 0; row < w.cxGrid1->engine().rowCount(); ++row)
            seen << w.cxGrid1->engine().displayText(row, column);
        return seen;
    };

    // The database now holds each line twice (a second company row): a second press shows it,
    // under the same filter and sorting.
    h.pointAt("kv_reports_twoeu");
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.dsAnalizaStat.recordCount(), 16);
    QCOMPARE(idCodes(), (QStringList{"106", "106", "106", "106", "102", "102"}));
    QCOMPARE(companies(), (QStringList{"SC TEXTILA SRL", "SC TEXTILA SRL PUNCT DE LUCRU"}));
    QCOMPARE(w.cxGrid1->engine().filterRowText("gender"), QString("m"));

    // The navigator's Refresh re-runs it as well.
    h.pointAt("kv_reports");
    h.shown.clear();
    QToolButton* refresh = w.cxGrid1->navigator()->button(grid::NavigatorButton::Refresh);
    QVERIFY(refresh->isEnabled());
    refresh->click();
    QVERIFY(ReportHarness::waitUntilIdle(&w));
    QCOMPARE(h.shown, QStringList());
    QCOMPARE(w.dsAnalizaStat.recordCount(), 8);
    QCOMPARE(idCodes(), (QStringList{"106", "106", "102"}));
    QCOMPARE(companies(), QStringList{"SC TEXTILA SRL"});
}

void TestReportWindows::statementFailedFirstLoadThenRetry()
{
    ReportHarness h("kv_reports_badcnp");
    TfAnalizaStat& w = h.stat();
    const QStringList shown = h.press(w.cxButton2);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains("integer"), qPrintable(shown.first()));
    QVERIFY(!w.dsAnalizaStat.isActive());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 0);
    h.pointAt("kv_reports");
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
}

void TestReportWindows::statementHiddenWindowKeepsRows()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    w.show();
    h.press(w.cxButton2);
    w.close();
    QVERIFY(!w.isVisible());
    w.show();
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
}

void TestReportWindows::historyWindowLayout()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    QCOMPARE(w.windowTitle(), QString("fAnRemunerareSalariati"));
    QCOMPARE(w.size(), QSize(784, 548));
    QCOMPARE(w.cxDateEditDataIncep->date(), QDate::currentDate());
    QCOMPARE(w.cxDateEditDataSfarsit->date(), QDate::currentDate());
    QVERIFY(w.cxDateEditDataIncep->calendarPopup());
    QCOMPARE(w.Label11->buddy(), static_cast<QWidget*>(w.cxDateEditDataIncep));
    QCOMPARE(w.Label15->buddy(), static_cast<QWidget*>(w.cxDateEditDataSfarsit));
    QCOMPARE(w.cxGrid1->engine().columnCount(), 33);
    QCOMPARE(w.cxGrid1->columnWidth("pj"), 91);
    QCOMPARE(w.cxGrid1->columnWidth("sex"), 38);
}

void TestReportWindows::historyWindowFocusAndTabOrder()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    QCOMPARE(w.cxGrid1->columnWidth("marca"), defaultWidth(*w.cxGrid1, 7));
    QCOMPARE(w.cxGrid1->columnWidth("departament"), 81);
    QVERIFY(showActive(w));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.cxGrid1->tableView()));
    // The footer's total ("pj") is a stop of its own, so that it is read and its summary chosen
    // from the keyboard.
    QCOMPARE(tabWalk(9), (QStringList{"Rows", "pj", "Filter", "Record position", "cxButton2",
                                      "cxDateEditDataSfarsit", "cxDateEditDataIncep", "cxButton3",
                                      "Label1", "Rows"}));
}

void TestReportWindows::historyLoadsRangeWithFooter()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    // A short date format with a two-digit year, as many regional settings have.
    for (QDateEdit* box : {w.cxDateEditDataIncep, w.cxDateEditDataSfarsit})
        box->setDisplayFormat("M/d/yy");
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QVERIFY(w.dsAnalizaIstStat.recordCount() > 0);
    const grid::GridEngine& engine = w.cxGrid1->engine();
    QCOMPARE(engine.rowCount(), w.dsAnalizaIstStat.recordCount());
    // 16 + 4 + 1230.5 hours: digit groups, no decimals (rounded half away from zero).
    const QString total = engine.footerText(engine.columnOf("ore_libere_platite"));
    QCOMPARE(total, "1" + QLocale::system().groupSeparator() + "251");
    // The sum follows the filter row.
    w.cxGrid1->setFilterRowText("marca", "202");
    QCOMPARE(engine.footerText(engine.columnOf("ore_libere_platite")), QString("4"));
    w.cxGrid1->setFilterRowText("marca", "205");
    QCOMPARE(engine.footerText(engine.columnOf("ore_libere_platite")), QString());
}

void TestReportWindows::historyRangeEdgeCases()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    // Today to today: only the row dated today.
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), 1);
    // A first date after the last: no rows, no message.
    w.cxDateEditDataIncep->setDate(QDate(2025, 3, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 1, 1));
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), 0);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 0);
}

void TestReportWindows::historyRefreshUsesLastLoadedDates()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    QToolButton* refresh = w.cxGrid1->navigator()->button(grid::NavigatorButton::Refresh);
    // Before the first load, Refresh has nothing to re-run.
    QVERIFY(!refresh->isEnabled());
    emit w.cxGrid1->refreshRequested();
    QVERIFY(!w.dsAnalizaIstStat.isActive());
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 1, 31));
    h.press(w.cxButton2);
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), 6); // January: 201, 202 twice, 203, 204, 205
    // The database now has every history row twice (a second company row); the boxes say
    // January to March. Refresh shows the new rows of the dates last loaded: January's, twice.
    h.pointAt("kv_reports_twoeu");
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    QVERIFY(refresh->isEnabled());
    h.shown.clear();
    refresh->click();
    QVERIFY(ReportHarness::waitUntilIdle(&w));
    QCOMPARE(h.shown, QStringList());
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), 12);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 12);
}

void TestReportWindows::historyFailedLoadEmptiesGridKeepsDates()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    h.press(w.cxButton2);
    QVERIFY(w.cxGrid1->engine().rowCount() > 0);
    h.pointAt("kv_reports_lettercnp");
    const QStringList shown = h.press(w.cxButton2);
    QCOMPARE(shown.size(), 1);
    QVERIFY(!w.dsAnalizaIstStat.isActive());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 0);
    QCOMPARE(w.cxDateEditDataIncep->date(), QDate(2025, 1, 1));
    QCOMPARE(w.cxDateEditDataSfarsit->date(), QDate(2025, 3, 31));
}

void TestReportWindows::historyEmptiedDateBoxRefused()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    h.press(w.cxButton2);
    const int rows = w.cxGrid1->engine().rowCount();
    // Deleting the day leaves a text that holds no date.
    w.cxDateEditDataSfarsit->clear();
    QCOMPARE(h.press(w.cxButton2), QStringList{"Completati data de sfarsit cu o data valida."});
    QCOMPARE(w.cxGrid1->engine().rowCount(), rows);
    QVERIFY(w.dsAnalizaIstStat.isActive());
}

// Ctrl+A and a whole date typed in each box, as a clerk asks for October: the statement gets
// exactly those dates; a date that cannot be one refuses the load, naming the box.
void TestReportWindows::historyTypedDatesAreTheRangeLoaded()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    for (QDateEdit* box : {w.cxDateEditDataIncep, w.cxDateEditDataSfarsit}) {
        box->setDisplayFormat("dd/MM/yyyy");
        box->setDate(QDate(2026, 12, 13));
    }
    QVERIFY(showActive(w));
    auto type = [](QDateEdit* box, const QString& text) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    };
    type(w.cxDateEditDataIncep, "01/10/2026");
    type(w.cxDateEditDataSfarsit, "31/10/2026");
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(QString::fromStdString(w.dsAnalizaIstStat.paramByName("pDataIncep").sentText()),
             QString("2026-10-01"));
    QCOMPARE(QString::fromStdString(w.dsAnalizaIstStat.paramByName("pDataSf").sentText()),
             QString("2026-10-31"));

    type(w.cxDateEditDataSfarsit, "31/11/2026");
    QCOMPARE(h.press(w.cxButton2), QStringList{"Completati data de sfarsit cu o data valida."});
}

// Enter on "Prezinta date" starts the load; a second Enter while it runs, or after, must not
// reach the last-exported-file link (which would ask the desktop to open a workbook).
void TestReportWindows::historyEnterTwiceOpensNothing()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    QStringList opened;
    const platform::ShellOpener previous =
        platform::setShellOpener([&](const QString& path) { opened << path; });
    auto restore = qScopeGuard([&] { platform::setShellOpener(previous); });
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    QVERIFY(showActive(w));
    w.cxButton2->setFocus();
    QTRY_VERIFY(w.cxButton2->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // While the disabled button waits, the keyboard stays with the window: neither lost nor
    // handed on to the next control (the link, where Enter opens a workbook).
    QVERIFY(ReportHarness::activity(&w)->busy());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(ReportHarness::waitUntilIdle(&w));
    QCOMPARE(opened, QStringList());
    QVERIFY(w.cxGrid1->engine().rowCount() > 0);
    // The focus is back where the user left it.
    QTRY_VERIFY(w.cxButton2->hasFocus());
}

QTEST_MAIN(TestReportWindows)
#include "tst_report_windows.moc"
