// Parts of the grid widget on their own: the "DevExpress" style sheet and the filter builder.

#include "grid/GridTestTables.h"
#include "grid/view/FilterBuilderDialog.h"
#include "grid/view/FilterRow.h"
#include "grid/view/GridStyleSheet.h"
#include "grid/view/GridView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using grid::GridElement;
using gridtest::makeTable;
using table::ValueKind;

Q_DECLARE_METATYPE(grid::GridElement)

class GridViewPartsTest : public QObject {
    Q_OBJECT

private slots:
    void devExpressSheet_data();
    void devExpressSheet();
    void unsetValuesFallBack();
    void builderRoundTripsConditions();
    void builderEditsTheGridFilter();
};

void GridViewPartsTest::devExpressSheet_data()
{
    QTest::addColumn<GridElement>("element");
    QTest::addColumn<unsigned>("windowsBackground"); // as the form design stores it
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("text");   // "" = not set
    QTest::addColumn<int>("fontWeight"); // -1 = no font
    const int regular = QFont::Normal;
    const int bold = QFont::Bold;
    QTest::newRow("Background") << GridElement::Background << 15793151u << "#fffbf0"
                                << "" << -1;
    QTest::newRow("Content") << GridElement::Content << 16247513u << "#d9eaf7"
                             << "#000000" << regular;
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

void GridViewPartsTest::devExpressSheet()
{
    QFETCH(GridElement, element);
    QFETCH(unsigned, windowsBackground);
    QFETCH(QString, background);
    QFETCH(QString, text);
    QFETCH(int, fontWeight);
    const grid::GridStyleSheet sheet = grid::GridStyleSheet::devExpress();
    QCOMPARE(sheet.caption(), QString("DevExpress"));
    const grid::GridStyle& style = sheet.style(element);
    QVERIFY(style.background);
    QCOMPARE(style.background->name(), background);
    QCOMPARE(grid::fromWindowsColor(windowsBackground).name(), background);
    QCOMPARE(style.textColor ? style.textColor->name() : QString(), text);
    QCOMPARE(style.font.has_value(), fontWeight >= 0);
    if (style.font) {
        QCOMPARE(style.font->family(), QString("MS Sans Serif"));
        QCOMPARE(style.font->pixelSize(), 11); // height -11: 8 pt at 96 DPI
        QCOMPARE(int(style.font->weight()), fontWeight);
    }
}

void GridViewPartsTest::unsetValuesFallBack()
{
    const grid::GridStyleSheet sheet = grid::GridStyleSheet::devExpress();
    const QFont gridFont("Segoe UI", 9);
    // Row styles set no font: data cells keep the grid's font; Inactive keeps the text colour.
    QCOMPARE(sheet.font(GridElement::ContentEven, gridFont), gridFont);
    QCOMPARE(sheet.textColor(GridElement::Inactive, Qt::black), QColor(Qt::black));
    QCOMPARE(sheet.background(GridElement::Inactive, Qt::red), QColor(0xA4, 0xC4, 0xEB));
    const grid::GridStyleSheet empty;
    QCOMPARE(empty.background(GridElement::Header, Qt::gray), QColor(Qt::gray));
}

void GridViewPartsTest::builderRoundTripsConditions()
{
    using grid::FilterOperator;
    const QList<grid::FieldCondition> given{
        {"nume", {FilterOperator::Like, "ion%", {}}},
        {"marca", {FilterOperator::GreaterOrEqual, "12", {}}},
        {"dept", {FilterOperator::InList, {}, {"IT", "", "HR"}}},
        {"nume", {FilterOperator::IsBlank, {}, {}}},
    };
    grid::FilterBuilderDialog dialog({"nume", "dept", "marca"}, given);
    QCOMPARE(dialog.conditionCount(), 4);
    QCOMPARE(dialog.row(2).value->text(), QString("IT; ; HR"));
    QVERIFY(!dialog.row(3).value->isEnabled()); // "is blank" takes no value
    const QList<grid::FieldCondition> back = dialog.conditions();
    QCOMPARE(back.size(), 4);
    for (qsizetype i = 0; i < given.size(); ++i) {
        QCOMPARE(back[i].field, given[i].field);
        QCOMPARE(back[i].condition, given[i].condition);
    }
    // A condition that needs a value and has none is left out; removing a row drops it.
    dialog.addCondition({"marca", {FilterOperator::Equal, {}, {}}});
    QCOMPARE(dialog.conditions().size(), 4);
    dialog.row(0).remove->click();
    QCOMPARE(dialog.conditions().size(), 3);
}

void GridViewPartsTest::builderEditsTheGridFilter()
{
    grid::GridView grid;
    grid.setTable(makeTable(
        {{"nume", ValueKind::Text, 30}, {"marca", ValueKind::Integer}},
        {{std::string("Ion"), 1.0}, {std::string("Ioana"), 2.0}, {std::string("Dan"), 3.0}}));
    grid.setFilterRowText("nume", "io%");
    QCOMPARE(grid.engine().rowCount(), 2);

    // The builder opens on the filter row's condition; a further condition narrows the rows,
    // and the untouched condition keeps its filter-row text.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<grid::FilterBuilderDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->conditionCount(), 1);
        QCOMPARE(dialog->row(0).value->text(), QString("io%"));
        dialog->addCondition({"marca", {grid::FilterOperator::Greater, "1", {}}});
        dialog->accept();
    });
    grid.openFilterBuilder();
    QCOMPARE(grid.engine().rowCount(), 1);
    QCOMPARE(grid.filterRow()->editor("nume")->text(), QString("io%"));

    // Removing every condition in the builder clears the filter.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<grid::FilterBuilderDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->conditionCount(), 2);
        dialog->row(1).remove->click();
        dialog->row(0).remove->click();
        dialog->accept();
    });
    grid.openFilterBuilder();
    QVERIFY(!grid.engine().hasFilter());
    QCOMPARE(grid.engine().rowCount(), 3);
    QCOMPARE(grid.filterRow()->editor("nume")->text(), QString());
}

QTEST_MAIN(GridViewPartsTest)
#include "tst_grid_view_parts.moc"
