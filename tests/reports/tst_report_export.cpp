#include "ReportHarness.h"

#include "grid/xlsx/XlsxWriter.h"
#include "platform/LinkLabel.h"
#include "platform/ShellFolders.h"
#include "platform/ShellOpen.h"
#include "platform/ShortDate.h"
#include "reports/ReportExport.h"
#include "reports/WorkbookExport.h"
#include "support/OfficeProgram.h"
#include "support/TestFiles.h"
#include "support/XlsxSheet.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using testfiles::fileBytes;

bool isXlsx(const QString& path)
{
    return fileBytes(path).startsWith("PK\x03\x04");
}

// The workbook's rows: each as its cells' values, left to right.
QList<QStringList> sheetRows(const QString& path)
{
    QList<QStringList> rows;
    const auto sheet =
        xlsxsheet::readSheet(xlsxsheet::unzipMember(path, "xl/worksheets/sheet1.xml"));
    for (const xlsxsheet::SheetRow& row : sheet) {
        // Cells come keyed by column letters: "B" sorts after "AA", so order them by length.
        QStringList letters = row.cells.keys();
        std::stable_sort(letters.begin(), letters.end(),
                         [](const QString& a, const QString& b) { return a.size() < b.size(); });
        QStringList values;
        for (const QString& letter : letters)
            values.append(row.cells[letter].value);
        rows.append(values);
    }
    return rows;
}

// The column of a sheet's rows below the header, found by its header.
QStringList sheetColumn(const QList<QStringList>& rows, const QString& header)
{
    QStringList values;
    const qsizetype at = rows.value(0).indexOf(header);
    for (qsizetype row = 1; row < rows.size(); ++row)
        values.append(rows[row].value(at));
    return values;
}

} // namespace

Q_DECLARE_METATYPE(platform::PathStyle)
Q_DECLARE_METATYPE(grid::XlsxFailure)

class TestReportExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void extensionRule_data();
    void extensionRule();
    void proposedName_data();
    void proposedName();
    void writerFailuresWorded_data();
    void writerFailuresWorded();
    void noRowsRefusedWithoutDialog();
    void exportWritesViewAndShowsPath();
    void exportWithEveryRowFilteredOut();
    void lastExportedFileOpensFromMouseAndKeyboard();
    void cancelledDialogChangesNothing();
    void unwritableTargetLeavesOldWorkbook();
    void missingFolderReported();
    void fullDiskLeavesOldWorkbook();
    void readOnlyFolderReported();
    void workbookOpensInLibreOffice();

private:
    QTemporaryDir m_documents;
};

void TestReportExport::initTestCase()
{
    // The proposed folder (the documents folder here) must not be the user's real one.
    qputenv("HOME", m_documents.path().toUtf8());
    QDir(m_documents.path()).mkpath("Documents");
}

void TestReportExport::extensionRule_data()
{
    using platform::PathStyle;
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<PathStyle>("style");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "/d/Raport" << PathStyle::Posix << "/d/Raport.xlsx";
    QTest::newRow("other extension") << "/d/Raport.xls" << PathStyle::Posix << "/d/Raport.xlsx";
    QTest::newRow("already xlsx") << "/d/Raport.xlsx" << PathStyle::Posix << "/d/Raport.xlsx";
    QTest::newRow("several dots") << "/d/a.b.c" << PathStyle::Posix << "/d/a.b.xlsx";
    QTest::newRow("dot only in folder")
        << "/d/v1.2/Raport" << PathStyle::Posix << "/d/v1.2/Raport.xlsx";
    QTest::newRow("backslash folder")
        << "C:\\x.y\\Raport" << PathStyle::Posix << "C:\\x.y\\Raport.xlsx";
    QTest::newRow("drive only") << "C:Raport" << PathStyle::Posix << "C:Raport.xlsx";
    // What Qt's save dialog returns on Windows: "/" between folders.
    QTest::newRow("windows, dialog's slashes")
        << "C:/Users/ion.popescu/Documents/Raport" << PathStyle::Windows
        << "C:\\Users\\ion.popescu\\Documents\\Raport.xlsx";
    QTest::newRow("windows, dialog's slashes, other extension")
        << "C:/Users/ion.popescu/Documents/Raport.xls" << PathStyle::Windows
        << "C:\\Users\\ion.popescu\\Documents\\Raport.xlsx";
    QTest::newRow("windows, backslashes") << "C:\\Users\\ion.popescu\\Raport" << PathStyle::Windows
                                          << "C:\\Users\\ion.popescu\\Raport.xlsx";
    QTest::newRow("windows, mixed separators")
        << "C:\\Users/ion.popescu\\Documents/a.b.c" << PathStyle::Windows
        << "C:\\Users\\ion.popescu\\Documents\\a.b.xlsx";
    QTest::newRow("windows, network share")
        << "//server/share.v2/Raport" << PathStyle::Windows << "\\\\server\\share.v2\\Raport.xlsx";
    QTest::newRow("windows, drive only") << "D:Raport.v1" << PathStyle::Windows << "D:Raport.xlsx";
    QTest::newRow("posix, dialog's slashes stay")
        << "C:/Users/ion.popescu/Documents/Raport" << PathStyle::Posix
        << "C:/Users/ion.popescu/Documents/Raport.xlsx";
}

void TestReportExport::extensionRule()
{
    QFETCH(QString, confirmed);
    QFETCH(platform::PathStyle, style);
    QFETCH(QString, written);
    QCOMPARE(exportFileName(confirmed, style), written);
}

void TestReportExport::proposedName_data()
{
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("name");
    // The folder as given, then the platform's own separator.
    const QString folder = QStringLiteral("/f") + platform::nativeSeparator();
    QTest::newRow("full stops") << "17.04.2025" << folder + "AnRemunerareAng_17.04.2025.xlsx";
    QTest::newRow("slashes") << "17/04/2025" << folder + "AnRemunerareAng_17-04-2025.xlsx";
    QTest::newRow("backslash and colon") << "17\\04:2025"
                                         << folder + "AnRemunerareAng_17-04-2025.xlsx";
}

void TestReportExport::proposedName()
{
    QFETCH(QString, shortDate);
    QFETCH(QString, name);
    QCOMPARE(proposedExportName("/f", "AnRemunerareAng_", shortDate), name);
}

void TestReportExport::writerFailuresWorded_data()
{
    QTest::addColumn<grid::XlsxFailure>("kind");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("reason");
    QTest::newRow("rows") << grid::XlsxFailure::TooManyRows << qint64(1048577) << qint64(1048576)
                          << "Prea multe randuri pentru o foaie Excel: 1048577 (cel mult 1048576)";
    QTest::newRow("columns") << grid::XlsxFailure::TooManyColumns << qint64(16385) << qint64(16384)
                             << "Prea multe coloane pentru o foaie Excel";
    // The library's own description passes through as it is.
    QTest::newRow("library") << grid::XlsxFailure::Library << qint64(0) << qint64(0)
                             << "Error creating output xlsx file. Usually a permissions error.";
}

void TestReportExport::writerFailuresWorded()
{
    QFETCH(grid::XlsxFailure, kind);
    QFETCH(qint64, count);
    QFETCH(qint64, limit);
    QFETCH(QString, reason);
    const grid::XlsxError error(
        kind, "Error creating output xlsx file. Usually a permissions error.", count, limit);
    QCOMPARE(workbookFailureReason(error), reason);
}

void TestReportExport::noRowsRefusedWithoutDialog()
{
    KV_REQUIRE_DATABASES();
    ReportHarness h;
    const QString expected = "Nu aveti inregistrari, apasati butonul \"Prezinta date\"";
    QCOMPARE(expected.size(), 54);
    QCOMPARE(h.press(h.stat().cxButton1), QStringList{expected});
    QVERIFY(!h.stat().SaveDialog1->isVisible());
    // A loaded report without rows is refused the same way.
    TfAnRemunerareSalariati& w = h.history();
    w.cxDateEditDataIncep->setDate(QDate(2000, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2000, 1, 31));
    QCOMPARE(h.press(w.cxButton2), QStringList());
    QCOMPARE(h.press(w.cxButton3), QStringList{expected});
}

void TestReportExport::exportWritesViewAndShowsPath()
{
    KV_REQUIRE_DATABASES();
    ReportHarness h;
    QTemporaryDir dir;
    TfAnalizaStat& w = h.stat();
    h.press(w.cxButton2);
    const QString confirmed = dir.filePath("Raport.xls");
    ReportHarness::answerSaveDialog(w.SaveDialog1, confirmed);
    QCOMPARE(h.press(w.cxButton1), QStringList());
    const QString written = dir.filePath("Raport.xlsx");
    QVERIFY(isXlsx(written));
    QVERIFY(!QFile::exists(confirmed));
    // The path as the platform writes it (backslashes on Windows).
    QCOMPARE(w.LabelPathSave->text(), QDir::toNativeSeparators(written));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Raport.xlsx"});
    // The documents folder, the prefix, today in the short date format of the locale set up in
    // main() (Romanian: day.month.year), ".xlsx".
#ifdef Q_OS_WIN
    // On Windows the folder is the shell's and the date the user's regional format.
    // (The dialog hands its file back with "/", as Qt writes paths.)
    QCOMPARE(QDir::toNativeSeparators(ReportHarness::proposed()),
             proposedExportName(platform::commonAppDataFolder(), "AnalizaStat_",
                                platform::shortDateText(QDate::currentDate())));
#else
    QCOMPARE(ReportHarness::proposed(), m_documents.path() + "/Documents/AnalizaStat_"
                                            + QDate::currentDate().toString("dd.MM.yyyy")
                                            + ".xlsx");
#endif
    QList<QStringList> rows = sheetRows(written);
    QCOMPARE(rows.size(), 1 + 8);
    QCOMPARE(rows[0].size(), 57);
    QCOMPARE(rows[0].value(5), QString("nume_prenume"));

    // Exporting again over the same file replaces it without a question: now with the view's
    // filter, only the filtered lines.
    w.cxGrid1->setFilterRowText("nume_prenume", "albu ana");
    ReportHarness::answerSaveDialog(w.SaveDialog1, written);
    QCOMPARE(h.press(w.cxButton1), QStringList());
    rows = sheetRows(written);
    QCOMPARE(sheetColumn(rows, "nume_prenume"), (QStringList{"ALBU ANA", "ALBU ANA"}));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Raport.xlsx"});

    // Grouped, the caption rows are filled in the grid's group colour (the report sheet's).
    w.cxGrid1->groupBy("gender");
    ReportHarness::answerSaveDialog(w.SaveDialog1, written);
    QCOMPARE(h.press(w.cxButton1), QStringList());
    QVERIFY(
        xlsxsheet::unzipMember(written, "xl/styles.xml").contains("<fgColor rgb=\"FFF1EFE2\"/>"));
}

void TestReportExport::exportWithEveryRowFilteredOut()
{
    KV_REQUIRE_DATABASES();
    ReportHarness h;
    QTemporaryDir dir;
    TfAnalizaStat& w = h.stat();
    h.press(w.cxButton2);
    w.cxGrid1->setFilterRowText("nume_prenume", "nobody");
    QCOMPARE(w.cxGrid1->engine().rowCount(), 0);
    ReportHarness::answerSaveDialog(w.SaveDialog1, dir.filePath("gol"));
    QCOMPARE(h.press(w.cxButton1), QStringList());
    const QList<QStringList> rows = sheetRows(dir.filePath("gol.xlsx"));
    QCOMPARE(rows.size(), 1); // the header row alone
    QCOMPARE(rows[0].size(), 57);
    QCOMPARE(rows[0].value(0), QString("year"));
}

void TestReportExport::lastExportedFileOpensFromMouseAndKeyboard()
{
    KV_REQUIRE_DATABASES();
    ReportHarness h;
    QTemporaryDir dir;
    TfAnalizaStat& w = h.stat();
    QStringList opened;
    const platform::ShellOpener previous =
        platform::setShellOpener([&](const QString& path) { opened << path; });
    auto restore = qScopeGuard([&] { platform::setShellOpener(previous); });
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Before any export the label's own text is handed to the desktop, which opens nothing.
    QTest::mouseClick(w.LabelPathSave, Qt::LeftButton);
    QCOMPARE(opened, QStringList{"LabelPathSave"});

    h.press(w.cxButton2);
    ReportHarness::answerSaveDialog(w.SaveDialog1, dir.filePath("stat.xlsx"));
    QCOMPARE(h.press(w.cxButton1), QStringList());
    opened.clear();
    QTest::mouseClick(w.LabelPathSave, Qt::LeftButton);
    QCOMPARE(opened, QStringList{QDir::toNativeSeparators(dir.filePath("stat.xlsx"))});

    // Tab reaches the label (right after "Prezinta date"); Enter and Space open the file.
    w.activateWindow(); // back from the save dialog
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.cxButton2->setFocus();
    QTRY_VERIFY(w.cxButton2->hasFocus());
    QTest::keyClick(w.cxButton2, Qt::Key_Tab);
    QTRY_VERIFY(w.LabelPathSave->hasFocus());
    QTest::keyClick(w.LabelPathSave, Qt::Key_Return);
    QTest::keyClick(w.LabelPathSave, Qt::Key_Space);
    QCOMPARE(opened, QStringList(3, QDir::toNativeSeparators(dir.filePath("stat.xlsx"))));
}

void TestReportExport::cancelledDialogChangesNothing()
{
    KV_REQUIRE_DATABASES();
    ReportHarness h;
    QTemporaryDir dir;
    TfAnalizaStat& w = h.stat();
    h.press(w.cxButton2);
    ReportHarness::answerSaveDialog(w.SaveDialog1, dir.filePath("a.xlsx"));
    h.press(w.cxButton1);
    ReportHarness::answerSaveDialog(w.SaveDialog1, QString());
    QCOMPARE(h.press(w.cxButton1), QStringList());
    QCOMPARE(w.LabelPathSave->text(), QDir::toNativeSeparators(dir.filePath("a.xlsx")));
}

void TestReportExport::unwritableTargetLeavesOldWorkbook()
{
    KV_REQUIRE_DATABASES();
    ReportHarness h;
    QTemporaryDir dir;
    TfAnalizaStat& w = h.stat();
    h.press(w.cxButton2);
    const QString target = dir.filePath("vechi.xlsx");
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    QFile::setPermissions(target, QFile::ReadOwner);
    ReportHarness::answerSaveDialog(w.SaveDialog1, target);
    QCOMPARE(h.press(w.cxButton1), QStringList{QString("Cannot create file \"%1\". %2.")
                                                   .arg(QDir::toNativeSeparators(target),
                                                        testfiles::accessDeniedReason())});
    QCOMPARE(fileBytes(target), QByteArray("old workbook"));
    QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"vechi.xlsx"});
}

void TestReportExport::missingFolderReported()
{
    KV_REQUIRE_DATABASES();
    ReportHarness h;
    QTemporaryDir dir;
    TfAnRemunerareSalariati& w = h.history();
    w.cxDateEditDataIncep->setDate(QDate(2025, 1, 1));
    w.cxDateEditDataSfarsit->setDate(QDate(2025, 3, 31));
    h.press(w.cxButton2);
    const QString target = dir.filePath("nu/exista/r.xlsx");
    ReportHarness::answerSaveDialog(w.SaveDialog1, target);
    const QStringList shown = h.press(w.cxButton3);
    // The path as the platform writes it, then the system's own reason.
    const QString start =
        QString("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(target));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(start), qPrintable(shown[0]));
#ifndef Q_OS_WIN
    QCOMPARE(shown[0], start + "No such file or directory.");
#endif
    QCOMPARE(w.Label1->text(), QString("LabelPathSave"));
}

void TestReportExport::fullDiskLeavesOldWorkbook()
{
#ifdef Q_OS_WIN
    QSKIP("a file system of its own is mounted for this, which only Linux does here");
#endif
    KV_REQUIRE_DATABASES();
    QTemporaryDir mountPoint;
    const QString folder = mountPoint.path();
    // A tiny file system of its own stands in for a full disk.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4k", "tmpfs", folder}) != 0)
        QSKIP("cannot mount a small file system here (needs root)");
    auto unmount = qScopeGuard([&] { QProcess::execute("umount", {folder}); });
    const QString target = folder + "/plin.xlsx";
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    h.press(w.cxButton2);
    ReportHarness::answerSaveDialog(w.SaveDialog1, target);
    const QStringList shown = h.press(w.cxButton1);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QString("Cannot create file \"%1\". ").arg(target)),
             qPrintable(shown.first()));
    QCOMPARE(fileBytes(target), QByteArray("old workbook"));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"plin.xlsx"});
    QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
}

void TestReportExport::readOnlyFolderReported()
{
#ifdef Q_OS_WIN
    QSKIP("a file system of its own is mounted for this, which only Linux does here");
#endif
    KV_REQUIRE_DATABASES();
    QTemporaryDir mountPoint;
    const QString folder = mountPoint.path();
    // A read-only file system refuses even root, as a read-only folder refuses a user.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) != 0)
        QSKIP("cannot mount a file system here (needs root)");
    auto unmount = qScopeGuard([&] { QProcess::execute("umount", {folder}); });
    const QString target = folder + "/raport.xlsx";
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old workbook");
    }
    QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", folder}), 0);
    ReportHarness h;
    TfAnalizaStat& w = h.stat();
    h.press(w.cxButton2);
    ReportHarness::answerSaveDialog(w.SaveDialog1, target);
    QCOMPARE(h.press(w.cxButton1),
             QStringList{QString("Cannot create file \"%1\". Read-only file system.").arg(target)});
    QCOMPARE(fileBytes(target), QByteArray("old workbook"));
    QCOMPARE(w.LabelPathSave->text(), QString("LabelPathSave"));
}

void TestReportExport::workbookOpensInLibreOffice()
{
    KV_REQUIRE_DATABASES();
    const office::Program office = office::find();
    if (!office.found())
        QSKIP("LibreOffice is not installed (scripts/install-deps.sh installs it)");
    ReportHarness h;
    QTemporaryDir dir;
    TfAnalizaStat& w = h.stat();
    h.press(w.cxButton2);
    w.cxGrid1->toggleSort("id_code");
    ReportHarness::answerSaveDialog(w.SaveDialog1, dir.filePath("stat.xlsx"));
    QCOMPARE(h.press(w.cxButton1), QStringList());

    // Comma-separated, double quotes, UTF-8, cell values rather than their formatted text: a
    // number comes out as the number and a date in Calc's own date format (the grid shows it in
    // the short date format), which a date stored as text would not.
    QProcess convert;
    convert.setWorkingDirectory(dir.path());
    convert.start(office.executable,
                  office.arguments(
                      {"--headless",
                       "-env:UserInstallation=file://" + office.path(dir.filePath("profile")),
                       "--convert-to",
                       "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false",
                       "--outdir", office.path(dir.path()), office.path(dir.filePath("stat.xlsx"))}));
    QVERIFY(office.waitForOutput(convert, dir.filePath("stat.csv"), 120000));
    QFile csv(dir.filePath("stat.csv"));
    QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(convert.readAllStandardError()));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 8);
    QVERIFY(lines[0].startsWith("year,month,company,id_code,f_f,nume_prenume,gender,"));
    // Sorted by id_code: the first line is ALBU ANA's full-time contract, every bonus kind on it.
    const QStringList first = lines[1].split(',');
    QCOMPARE(first.value(3), QString("101"));
    QCOMPARE(first.value(5), QString("ALBU ANA"));
    QCOMPARE(first.value(16), QString("3120.5"));     // salariu_net, a number
    QCOMPARE(first.value(13), QString("04/01/2019")); // data_angajare 2019-04-01, a date
    QVERIFY(lines.last().contains(QString("ZĂVOIANU ȘTEFANIA")));
}

// The proposed file name holds today's date as the user's short date format writes it: the tests
// run with a known one, the Romanian day.month.year (only the dates' locale is set, so that the
// system's error texts stay as they are).
int main(int argc, char** argv)
{
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "ro_RO.UTF-8");
    QApplication app(argc, argv);
    TestReportExport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_report_export.moc"
