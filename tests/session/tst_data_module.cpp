// The connection data module's own settings: the report grids' style sheet, and the name its
// connections give the servers.

#include "db/PgQuery.h"
#include "grid/style/GridStyleSheet.h"
#include "session/u_dmCon.h"
#include "support/TestEnv.h"

#include <QtTest>

using grid::GridElement;

// GridElement must be registered as a metatype to serve as a QTest column type, as addColumn and
// QFETCH below require.
Q_DECLARE_METATYPE(grid::GridElement)

class TestDataModule : public QObject {
    Q_OBJECT

private slots:
    void reportGridStyleSheet_data();
    void reportGridStyleSheet();
    void connectionsCarryTheProgramsName();
};

// One row per element of the sheet; the Windows value and the hex name spell the same background
// twice, so each row checks both the style and the conversion.
void TestDataModule::reportGridStyleSheet_data()
{
    QTest::addColumn<GridElement>("element");
    QTest::addColumn<unsigned>("windowsBackground"); // as the form design stores it
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("text");   // "" = not set
    QTest::addColumn<int>("fontWeight"); // -1 = no font
    const int regular = QFont::Normal;
    const int bold = QFont::Bold;
    // Worked: 15793151 is 0xF0FBFF; read as 0x00BBGGRR, red is ff, green fb and blue f0, which
    // gives #fffbf0.
    QTest::newRow("Background") << GridElement::Background << 15793151u << "#fffbf0"
                                << "" << -1;
    QTest::newRow("Content") << GridElement::Content << 16247513u << "#d9eaf7"
                             << "#000000" << regular;
    // ContentEven has the same colours as Content but no font, so the two rows differ only in the
    // weight column.
    QTest::newRow("ContentEven") << GridElement::ContentEven << 16247513u << "#d9eaf7"
                                 << "#000000" << -1;
    QTest::newRow("ContentOdd") << GridElement::ContentOdd << 16511978u << "#eaf3fb"
                                << "#000000" << -1;
    QTest::newRow("FilterBox") << GridElement::FilterBox << 14811135u << "#ffffe1"
                               << "#000000" << -1;
    QTest::newRow("IncSearch") << GridElement::IncSearch << 4707838u << "#fed547"
                               << "#000000" << -1;
    QTest::newRow("Footer") << GridElement::Footer << 14811135u << "#ffffe1"
                            << "#000080" << bold;
    QTest::newRow("Group") << GridElement::Group << 14872561u << "#f1efe2"
                           << "" << -1;
    QTest::newRow("GroupByBox") << GridElement::GroupByBox << 4707838u << "#fed547"
                                << "#000000" << -1;
    QTest::newRow("Header") << GridElement::Header << 12937777u << "#316ac5"
                            << "#ffffff" << bold;
    QTest::newRow("Inactive") << GridElement::Inactive << 15451300u << "#a4c4eb"
                              << "" << -1;
    QTest::newRow("Indicator") << GridElement::Indicator << 15451300u << "#a4c4eb"
                               << "" << -1;
    QTest::newRow("Preview") << GridElement::Preview << 14811135u << "#ffffe1"
                             << "#000080" << bold;
    QTest::newRow("Selection") << GridElement::Selection << 12937777u << "#316ac5"
                               << "#ffffff" << -1;
}

void TestDataModule::reportGridStyleSheet()
{
    QFETCH(GridElement, element);
    QFETCH(unsigned, windowsBackground);
    QFETCH(QString, background);
    QFETCH(QString, text);
    QFETCH(int, fontWeight);
    // A fresh data module for each row, never connected; the style sheet is read as the module
    // builds it.
    const TdmCon dmCon;
    const grid::GridStyleSheet& sheet = dmCon.GridTableViewStyleSheetDevExpress;
    QCOMPARE(sheet.caption(), QString("DevExpress"));
    const grid::GridStyle& style = sheet.style(element);
    // Each row expects a background, so a missing one fails here and not at the dereference below.
    QVERIFY(style.background);
    QCOMPARE(style.background->name(), background);
    // Ties the form-design value to the same colour name, so the table and the sheet cannot differ
    // unnoticed.
    QCOMPARE(grid::fromWindowsColor(windowsBackground).name(), background);
    // An absent text colour becomes an empty QString, which matches the rows whose text column is
    // blank.
    QCOMPARE(style.textColor ? style.textColor->name() : QString(), text);
    // A font must be present exactly when the row gives a weight of zero or more.
    QCOMPARE(style.font.has_value(), fontWeight >= 0);
    if (style.font) {
        QCOMPARE(style.font->family(), QString("MS Sans Serif"));
        QCOMPARE(style.font->pixelSize(), 11); // height -11: 8 pt at 96 DPI
        QCOMPARE(int(style.font->weight()), fontWeight);
    }
}

void TestDataModule::connectionsCarryTheProgramsName()
{
    TdmCon dmCon;
    // Both connections carry the name before either is opened; the rest checks what a live server
    // sees.
    QCOMPARE(dmCon.conQelMob.applicationName(), QString("kVenTRZ"));
    QCOMPARE(dmCon.conQel.applicationName(), QString("kVenTRZ"));

    // As the server sees a session of the company connection (pointed at a test database).
    KV_REQUIRE_DATABASES();
    // Only conQel is redirected, to the test host's TLS port and password; its other settings stay
    // as the data module gave them.
    dmCon.conQel.setServer(testenv::host());
    dmCon.conQel.setPort(testenv::tlsPort());
    dmCon.conQel.setDatabase(QStringLiteral("kv_reports"));
    dmCon.conQel.setPassword(testenv::password());
    dmCon.conQel.setSslMode(db::SslMode::Prefer);
    db::PgQuery query(QStringLiteral("dsApplicationName"), &dmCon.conQel);
    query.setSql({QStringLiteral("select current_setting('application_name') as name")});
    query.open();
    // The server reports the session's application_name, so the name must travel with the
    // connection, not just sit in the object.
    QCOMPARE(query.fieldText(QStringLiteral("name")), QString("kVenTRZ"));
}

QTEST_MAIN(TestDataModule)
#include "tst_data_module.moc"
