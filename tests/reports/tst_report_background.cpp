// Report windows keep answering while they load and export: the progress strip and its Cancel,
// a load stopped while the server waits on a lock (the window closed, the program ended), an
// export cancelled halfway, and an export under way when its window or the program is closed.

#include "ReportHarness.h"

#include "app/u_fMenuSalTRZ.h"
#include "db/PgQuery.h"
#include "grid/view/GridNavigator.h"
#include "platform/LinkLabel.h"
#include "reports/LoadProgressStrip.h"
#include "reports/WorkbookExport.h"
#include "support/TestFiles.h"

#include <QAccessible>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QThreadPool>
#include <QToolButton>

namespace {

const QString lockedTable = QStringLiteral("eu"); // read by both report statements

// The administrator's connection to the report database, holding a table locked in a transaction
// until it is released: a report statement that reads the table waits on the server meanwhile.
class AdminLock {
public:
    explicit AdminLock(const QString& table)
    {
        for (db::PgConnection* connection : {&m_connection, &m_observer}) {
            connection->setServer(testenv::host());
            connection->setPort(testenv::tlsPort());
            connection->setDatabase(QStringLiteral("kv_reports"));
            connection->setUsername(qEnvironmentVariable("KV_TEST_PG_ADMIN_USER"));
            connection->setPassword(qEnvironmentVariable("KV_TEST_PG_ADMIN_PASSWORD"));
        }
        run(QStringLiteral("begin"));
        run(QStringLiteral("lock table %1 in access exclusive mode").arg(table));
    }
    void release() { m_connection.close(); } // the transaction ends with its session

    // Our sessions (the program's) waiting for a lock, as the server sees them. (Asked outside
    // the locking transaction: inside one the server keeps showing its first look.)
    int waitingSessions()
    {
        db::PgQuery query(QStringLiteral("dsWaiting"), &m_observer);
        query.setSql({QStringLiteral("select count(*) as n from pg_stat_activity"),
                      QStringLiteral("where application_name = 'kVenTRZ' and wait_event_type = "
                                     "'Lock'")});
        query.open();
        return query.fieldInteger(QStringLiteral("n"));
    }

    bool waitForWaitingSessions(int expected, int timeoutMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waitingSessions() != expected) {
            if (waited.elapsed() > timeoutMs)
                return false;
            QTest::qWait(50);
        }
        return true;
    }

private:
    void run(const QString& sql)
    {
        db::PgQuery query(QStringLiteral("dsAdmin"), &m_connection);
        query.setSql({sql});
        query.open();
    }

    db::PgConnection m_connection;
    db::PgConnection m_observer;
};

LoadProgressStrip* stripOf(QWidget* window)
{
    return window->findChild<LoadProgressStrip*>(QStringLiteral("loadProgressStrip"));
}

using testfiles::fileBytes;

// A table far longer than the fixture's, so that writing it takes long enough to be cancelled.
table::TablePtr longTable(std::size_t rows)
{
    table::Column name("nume_prenume", table::ValueKind::Text, 61);
    table::Column net("salariu_net", table::ValueKind::Float);
    name.reserve(rows, rows * 12);
    net.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        name.appendText("ANGAJAT " + std::to_string(r));
        net.appendNumber(1000.0 + static_cast<double>(r % 5000));
    }
    std::vector<table::Column> columns;
    columns.push_back(std::move(name));
    columns.push_back(std::move(net));
    return std::make_shared<const table::Table>(std::move(columns));
}

// What the question about an unfinished export showed, and whether the export was still running
// when it was answered.
struct QuestionSeen {
    bool asked = false;
    bool exportRunning = false;
    QString title;
    QString text;
    QString informative;
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
};

// Answers the next question about an unfinished export by clicking the button with this caption.
void answerExportQuestion(const QString& caption, QuestionSeen* seen,
                          const WorkbookExport* exporter)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()
            || box->objectName() != QStringLiteral("unfinishedExportQuestion"))
            return;
        poll->deleteLater();
        seen->asked = true;
        seen->exportRunning = exporter->isRunning();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->informative = box->informativeText();
        seen->format = box->textFormat();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            seen->buttons << button->text();
            if (button->text() == caption)
                chosen = button;
        }
        if (chosen)
            QTest::mouseClick(chosen, Qt::LeftButton);
        else
            box->reject();
    });
    poll->start();
}

// A long table in the payroll window and its export started over an existing workbook.
WorkbookExport* startLongExport(ReportHarness& h, TfAnalizaStat& w, const QString& target, int rows)
{
    w.show();
    if (!h.press(w.cxButton2).isEmpty())
        return nullptr;
    w.cxGrid1->setTable(longTable(std::size_t(rows)));
    QFile old(target);
    if (!old.open(QIODevice::WriteOnly) || old.write("old workbook") < 0)
        return nullptr;
    old.close();
    ReportHarness::answerSaveDialog(w.SaveDialog1, target);
    w.cxButton1->click();
    auto* exporter = w.findChild<WorkbookExport*>();
    return exporter && exporter->isRunning() ? exporter : nullptr;
}

bool isWorkbook(const QString& path)
{
    return fileBytes(path).startsWith("PK");
}

} // namespace

class TestReportBackground : public QObject {
    Q_OBJECT
private slots:
    void init() { KV_REQUIRE_DATABASES(); }

    void cancelWhileServerWaitsKeepsRows();
    void historyCancelKeepsTheDatesOfTheRowsShown();
    void closingWindowCancelsLoad();
    void endingProgramCancelsLoad();
    void progressStripCountsRowsAndSeconds();
    void exportCancelledHalfway_data();
    void exportCancelledHalfway();
    void exportShowsThePackingOfTheFile();
    void closingWindowDuringExportAsks_data();
    void closingWindowDuringExportAsks();
    void endingProgramDuringExportAsks_data();
    void endingProgramDuringExportAsks();
};

void TestReportBackground::cancelWhileServerWaitsKeepsRows()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);

    AdminLock lock(lockedTable);
    w.cxButton2->click();
    QVERIFY(lock.waitForWaitingSessions(1));
    // Loading: the strip shows, the window's own controls wait, the grid keeps its rows.
    LoadProgressStrip* strip = stripOf(&w);
    QVERIFY(strip && strip->isVisible());
    QVERIFY(strip->geometry().top() > w.cxGrid1->geometry().bottom());
    QVERIFY(!w.cxButton2->isEnabled());
    QVERIFY(!w.cxButton1->isEnabled());
    QVERIFY(!w.cxGrid1->navigator()->button(grid::NavigatorButton::Refresh)->isEnabled());
    QCOMPARE(w.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
    QVERIFY(h.shown.isEmpty());

    // Esc cancels (it presses Cancel, which shows the press for a moment): without a message,
    // the rows of before still shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!ReportHarness::activity(&w)->busy(), 1000);
    QVERIFY(!strip->isVisible());
    QVERIFY(w.cxButton2->isEnabled() && w.cxButton1->isEnabled());
    QVERIFY(w.cxGrid1->navigator()->button(grid::NavigatorButton::Refresh)->isEnabled());
    QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
    QVERIFY(w.dsAnalizaStat.isActive());
    QCOMPARE(h.shown, QStringList());
    // The server stopped the statement (libpq's cancel request): nothing of ours waits any more.
    QVERIFY(lock.waitForWaitingSessions(0, 3000));

    // The next load works on the same connection.
    lock.release();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
}

void TestReportBackground::historyCancelKeepsTheDatesOfTheRowsShown()
{
    ReportHarness h;
    TfAnRemunerareSalariati& w = h.history();
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 1, 31));
    QCOMPARE(h.press(w.cxButton2), QStringList());
    const int january = w.dsAnalizaIstStat.recordCount();

    AdminLock lock(lockedTable);
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    w.cxButton2->click();
    QVERIFY(!w.cxDateEditDataIncep->isEnabled() && !w.cxDateEditDataSfarsit->isEnabled());
    QVERIFY(!w.cxButton3->isEnabled());
    QVERIFY(lock.waitForWaitingSessions(1));
    stripOf(&w)->cancelButton()->click();
    QCOMPARE(w.cxGrid1->engine().rowCount(), january);
    QVERIFY(w.cxDateEditDataIncep->isEnabled() && w.cxDateEditDataSfarsit->isEnabled());
    // The boxes say which rows the grid holds: January's, the range asked for is dropped.
    QCOMPARE(w.cxDateEditDataIncep->date(), QDate(2025, 1, 1));
    QCOMPARE(w.cxDateEditDataSfarsit->date(), QDate(2025, 1, 31));
    lock.release();

    // Refresh re-runs the rows shown: January's, not the cancelled range.
    emit w.cxGrid1->refreshRequested();
    QVERIFY(ReportHarness::waitUntilIdle(&w));
    QCOMPARE(w.dsAnalizaIstStat.recordCount(), january);
    QCOMPARE(h.shown, QStringList());
}

void TestReportBackground::closingWindowCancelsLoad()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    w.show();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    AdminLock lock(lockedTable);
    w.cxButton2->click();
    QVERIFY(lock.waitForWaitingSessions(1));
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(!ReportHarness::activity(&w)->busy());
    QCOMPARE(h.shown, QStringList());
    QCOMPARE(w.cxGrid1->engine().rowCount(), 8);
    QVERIFY(lock.waitForWaitingSessions(0, 3000));
}

void TestReportBackground::endingProgramCancelsLoad()
{
    ReportHarness h;
    AdminLock lock(lockedTable);
    h.history().cxButton2->click();
    h.stat().cxButton2->click();
    QVERIFY(lock.waitForWaitingSessions(2));
    // Both windows loading at once, each on its own session; the program ends meanwhile.
    QElapsedTimer ending;
    ending.start();
    h.objects.reset();
    QVERIFY2(ending.elapsed() < 1000, qPrintable(QString::number(ending.elapsed())));
    QVERIFY(lock.waitForWaitingSessions(0, 3000));
    QCOMPARE(h.shown, QStringList());
}

void TestReportBackground::progressStripCountsRowsAndSeconds()
{
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    AdminLock lock(lockedTable);
    w.cxButton2->click();
    LoadProgressStrip* strip = stripOf(&w);
    QCOMPARE(strip->accessibleName(), QString("Incarcare date"));
    QCOMPARE(strip->cancelButton()->text(), QString("Anulare"));
    QVERIFY(!strip->cancelButton()->accessibleName().isEmpty());
    // While the server works before its first row, the strip says so, and the seconds go on.
    QVERIFY2(QRegularExpression("^Serverul pregateste datele: [0-9]+ s$")
                 .match(strip->progressLabel()->text())
                 .hasMatch(),
             qPrintable(strip->progressLabel()->text()));
    QTRY_COMPARE_WITH_TIMEOUT(strip->progressLabel()->text(),
                              QString("Serverul pregateste datele: 1 s"), 3000);
    // Then the rows received, and a screen reader reads what is shown.
    strip->setRows(123456);
    const QRegularExpression shape(
        QStringLiteral("^Se incarca datele: [0-9.,  ]+ randuri primite, [0-9]+ s$"));
    QTRY_VERIFY_WITH_TIMEOUT(shape.match(strip->progressLabel()->text()).hasMatch(), 1000);
    const QString rows = QLocale().toString(123456);
    QVERIFY(strip->progressLabel()->text().contains(rows + " randuri"));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(strip->progressLabel());
    QVERIFY(reader);
    QCOMPARE(reader->text(QAccessible::Name), strip->progressLabel()->text());
    strip->cancelButton()->click();
    QVERIFY(!strip->isVisible());
}

void TestReportBackground::exportCancelledHalfway_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Esc") << true;
}

void TestReportBackground::exportCancelledHalfway()
{
    QFETCH(bool, byEsc);
    ReportHarness h;
    QTemporaryDir dir;
    TfAnalizaStat& w = h.stat();
    w.show();
    QCOMPARE(h.press(w.cxButton2), QStringList());
    constexpr int rows = 1000000;
    w.cxGrid1->setTable(longTable(rows));
    const QString target = dir.filePath("vechi.xlsx");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    ReportHarness::answerSaveDialog(w.SaveDialog1, target);
    w.cxButton1->click();
    auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(progress->accessibleName(), QString("Export Excel"));
    // Halfway: some rows written, not all.
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 20000);
    QVERIFY(progress->value() < progress->maximum());
    QVERIFY2(progress->labelText().contains(" din " + QLocale().toString(rows)),
             qPrintable(progress->labelText()));
    if (byEsc) {
        progress->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(progress));
        QTest::keyClick(progress, Qt::Key_Escape);
    } else
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);

    QVERIFY(!ReportHarness::activity(&w)->busy());
    QVERIFY(w.cxButton1->isEnabled());
    QCOMPARE(h.shown, QStringList());
    QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
    // Once the worker has let go: the old workbook as it was, and no temporary file left.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::processEvents();
    QCOMPARE(fileBytes(target), QByteArray("old workbook"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vechi.xlsx"});
    QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
    QCOMPARE(h.shown, QStringList());
}

// Once the rows are written the file is packed, which takes a while and tells no progress: the
// dialog says the file is being saved, with a busy bar rather than one stuck short of its end.
void TestReportBackground::exportShowsThePackingOfTheFile()
{
    ReportHarness h;
    QTemporaryDir dir;
    const QString target = dir.filePath("raport.xlsx");
    TfAnalizaStat& w = h.stat();
    WorkbookExport* exporter = startLongExport(h, w, target, 300000);
    QVERIFY(exporter);
    auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
    QVERIFY(progress);
    bool packingShown = false;
    QString label;
    while (exporter->isRunning() && !packingShown) {
        label = progress->labelText();
        packingShown = label.endsWith("\nSe salveaza fisierul...") && progress->maximum() == 0
                       && progress->accessibleDescription() == label;
        QTest::qWait(2);
    }
    QVERIFY2(packingShown, qPrintable(label));
    const QString all = QLocale().toString(300000);
    QCOMPARE(label, "Randuri scrise: " + all + " din " + all + "\nSe salveaza fisierul...");
    QVERIFY(ReportHarness::waitUntilIdle(&w));
    QVERIFY(isWorkbook(target));
    QCOMPARE(h.shown, QStringList());
}

void TestReportBackground::closingWindowDuringExportAsks_data()
{
    QTest::addColumn<bool>("finish");
    QTest::newRow("finish") << true;
    QTest::newRow("stop") << false;
}

void TestReportBackground::closingWindowDuringExportAsks()
{
    QFETCH(bool, finish);
    ReportHarness h;
    QTemporaryDir dir;
    const QString target = dir.filePath("raport.xlsx");
    TfAnalizaStat& w = h.stat();
    WorkbookExport* exporter = startLongExport(h, w, target, 300000);
    QVERIFY(exporter);

    QuestionSeen seen;
    answerExportQuestion(finish ? "Termina exportul" : "Opreste exportul", &seen, exporter);
    w.close();
    QVERIFY(seen.asked);
    QVERIFY(seen.exportRunning);
    QCOMPARE(seen.title, QString("kventrz"));
    QCOMPARE(seen.text, QString("Exportul in Excel nu s-a terminat."));
    QVERIFY2(seen.informative.startsWith("Fereastra se inchide cand se termina exportul."),
             qPrintable(seen.informative));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons.size(), 2);
    if (finish) {
        // The window stays, with its progress, until the workbook is in place; then it closes.
        QVERIFY(w.isVisible());
        QVERIFY(exporter->isRunning());
        QVERIFY(w.findChild<QProgressDialog*>(QStringLiteral("exportProgress"))->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 120000);
        QVERIFY(isWorkbook(target));
        QCOMPARE(w.LabelPathSave->text(), QDir::toNativeSeparators(target));
    } else {
        QVERIFY(!w.isVisible());
        QVERIFY(!exporter->isRunning());
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::processEvents();
        QCOMPARE(fileBytes(target), QByteArray("old workbook"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"raport.xlsx"});
        QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
    }
    QCOMPARE(h.shown, QStringList());
}

void TestReportBackground::endingProgramDuringExportAsks_data()
{
    QTest::addColumn<bool>("finish");
    QTest::newRow("finish") << true;
    QTest::newRow("stop") << false;
}

// Closing the main window while a workbook is written: the program runs on, in view, until the
// workbook is in place, or stops it and ends once its temporary file is gone.
void TestReportBackground::endingProgramDuringExportAsks()
{
    QFETCH(bool, finish);
    ReportHarness h;
    QTemporaryDir dir;
    const QString target = dir.filePath("raport.xlsx");
    QuestionSeen seen;
    bool mainWindowShownAfterAnswer = false;
    bool started = false;
    ProgramObjects* program = h.objects.get();
    QTimer::singleShot(0, [&] {
        WorkbookExport* exporter = startLongExport(h, *program->fAnalizaStat, target, 300000);
        if (!exporter) {
            QCoreApplication::exit(5);
            return;
        }
        started = true;
        answerExportQuestion(finish ? "Termina exportul" : "Opreste exportul", &seen, exporter);
        program->fMenuSalTRZ->close();
        mainWindowShownAfterAnswer = program->fMenuSalTRZ->isVisible();
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    guard.start(120000);
    const int result = runProgram([&] { return std::move(h.objects); });
    QVERIFY(started);
    QCOMPARE(result, 0);
    QVERIFY(seen.asked);
    QVERIFY(seen.exportRunning);
    QVERIFY2(seen.informative.startsWith("Programul se inchide cand se termina exportul."),
             qPrintable(seen.informative));
    // Either way the program is seen waiting, not gone while a worker still holds a file.
    QVERIFY(mainWindowShownAfterAnswer);
    QVERIFY(QThreadPool::globalInstance()->waitForDone(0));
    if (finish) {
        QVERIFY(isWorkbook(target));
    } else {
        QCOMPARE(fileBytes(target), QByteArray("old workbook"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"raport.xlsx"});
    }
    QCOMPARE(h.shown, QStringList());
}

QTEST_MAIN(TestReportBackground)
#include "tst_report_background.moc"
