// A report that is neither of the program's two: a definition of its own and a window built in
// code, shown by the same controller. What the two report windows do is tested with them.

#include "ReportHarness.h"

#include "grid/engine/GridEngine.h"
#include "reports/ReportController.h"
#include "reports/ReportDefinition.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

using table::ValueKind;

// The controls a report window's design holds, and one more that waits while it works.
struct ProbeWindow {
    ProbeWindow()
    {
        grid = new grid::GridWidget(&window);
        grid->setGeometry(8, 40, 500, 300);
        load = new QPushButton(QStringLiteral("Prezinta date"), &window);
        exportButton = new QPushButton(QStringLiteral("Export Excel"), &window);
        exportButton->move(8, 350);
        caption = new QLabel(QStringLiteral("Ultimul fisier exportat: "), &window);
        caption->move(90, 352);
        lastFile = new platform::LinkLabel(&window);
        lastFile->setText(QStringLiteral("LabelPathSave"));
        lastFile->move(100, 352);
        range = new QLineEdit(&window);
        range->setObjectName(QStringLiteral("range"));
        range->move(100, 8);
    }

    ReportControls controls() const { return {grid, load, exportButton, caption, lastFile}; }

    QWidget window;
    grid::GridWidget* grid;
    QPushButton* load;
    QPushButton* exportButton;
    QLabel* caption;
    platform::LinkLabel* lastFile;
    QLineEdit* range;
};

ReportDefinition probeDefinition(const QString& statementFile)
{
    return {
        .statementFile = statementFile,
        .columns = {{{"nume", ValueKind::LongText, 0, false, true}, 70},
                    {{"ore", ValueKind::Float, 0, false, true}, -1}},
        .dataSourceName = QStringLiteral("dsouProba"),
        .exportPrefix = QStringLiteral("Proba_"),
        .waitingControls = {QStringLiteral("range")},
        .footer = ReportFooterTotal{QStringLiteral("ore"), QStringLiteral("#,##0")},
    };
}

} // namespace

class TestReportController : public QObject {
    Q_OBJECT
private slots:
    void init() { KV_REQUIRE_DATABASES(); }

    void aDefinitionOfItsOwnLoadsAndExports();
    void aWaitingControlTheWindowLacksIsRefused();

private:
    QTemporaryDir m_dir;
};

void TestReportController::aDefinitionOfItsOwnLoadsAndExports()
{
    QFile sql(m_dir.filePath("proba.sql"));
    QVERIFY(sql.open(QIODevice::WriteOnly));
    sql.write("select 'r' || v as nume, v * 1.5 as ore\nfrom generate_series(1, 3) v\n");
    sql.close();
    ReportHarness h;
    ProbeWindow w;
    db::PgQuery query(QStringLiteral("dsProba"), &h.objects->dmCon->conQel);
    ReportController report(&w.window, query, *h.objects->dmCon, probeDefinition(sql.fileName()),
                            w.controls());
    QVERIFY(w.window.findChild<QObject*>(QStringLiteral("dsouProba")));
    QCOMPARE(w.grid->columnWidth("nume"), 70);
    QObject::connect(w.load, &QPushButton::clicked, &report, [&report] { report.load(); });

    // While it loads, the definition's own control waits with the buttons.
    w.load->click();
    QVERIFY(!w.range->isEnabled() && !w.exportButton->isEnabled());
    QVERIFY(ReportHarness::waitUntilIdle(&w.window));
    QCOMPARE(h.shown, QStringList());
    QVERIFY(w.range->isEnabled());
    const grid::GridEngine& engine = w.grid->engine();
    QCOMPARE(engine.rowCount(), 3);
    QCOMPARE(engine.footerText(engine.columnOf("ore")), QString("9"));

    // The workbook's proposed name starts with the definition's prefix; the label shows the
    // file written.
    const QString target = m_dir.filePath("proba.xlsx");
    ReportHarness::answerSaveDialog(report.saveDialog(), target);
    report.exportReport();
    QVERIFY(ReportHarness::waitUntilIdle(&w.window));
    QCOMPARE(h.shown, QStringList());
    QVERIFY(QFileInfo(ReportHarness::proposed()).fileName().startsWith("Proba_"));
    QVERIFY(QFileInfo(target).size() > 0);
    QCOMPARE(w.lastFile->text(), QDir::toNativeSeparators(target));
}

void TestReportController::aWaitingControlTheWindowLacksIsRefused()
{
    // Misspelt, the control would stay usable while the report works: refused at once.
    ReportHarness h;
    ProbeWindow w;
    db::PgQuery query(QStringLiteral("dsProba"), &h.objects->dmCon->conQel);
    ReportDefinition definition = probeDefinition(QStringLiteral("never-read.sql"));
    definition.waitingControls = {QStringLiteral("rang")};
    QVERIFY_THROWS_EXCEPTION(std::logic_error, ReportController(&w.window, query, *h.objects->dmCon,
                                                                definition, w.controls()));
}

QTEST_MAIN(TestReportController)
#include "tst_report_controller.moc"
