// Parts of the grid widget on their own: the style sheet mechanism, the look without a sheet, the
// filter builder and the export.

#include "grid/GridTestTables.h"
#include "grid/style/GridStyleSheet.h"
#include "grid/view/FilterBuilderDialog.h"
#include "grid/view/FilterRow.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridNavigator.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using grid::GridElement;
using gridtest::makeTable;
using table::ValueKind;

class GridViewPartsTest : public QObject {
    Q_OBJECT

private slots:
    void unsetValuesFallBack();
    void withoutASheetThePaletteColorsTheGrid();
    void builderRoundTripsConditions();
    void builderEditsTheGridFilter();
};

void GridViewPartsTest::unsetValuesFallBack()
{
    grid::GridStyleSheet sheet(QStringLiteral("test"));
    sheet.setStyle(GridElement::Inactive, {QColor(0xA4, 0xC4, 0xEB), {}, {}});
    sheet.setStyle(GridElement::Header, {{}, Qt::white, QFont("Arial", 7)});
    const QFont gridFont("Segoe UI", 9);
    // Each value left unset takes the fallback, element by element and value by value.
    QCOMPARE(sheet.font(GridElement::ContentEven, gridFont), gridFont);
    QCOMPARE(sheet.textColor(GridElement::Inactive, Qt::black), QColor(Qt::black));
    QCOMPARE(sheet.background(GridElement::Inactive, Qt::red), QColor(0xA4, 0xC4, 0xEB));
    QCOMPARE(sheet.background(GridElement::Header, Qt::gray), QColor(Qt::gray));
    QCOMPARE(sheet.textColor(GridElement::Header, Qt::black), QColor(Qt::white));
    QCOMPARE(sheet.font(GridElement::Header, gridFont), QFont("Arial", 7));
    const grid::GridStyleSheet empty;
    QCOMPARE(empty.background(GridElement::Header, Qt::gray), QColor(Qt::gray));
    // A form design's colour value is 0x00BBGGRR.
    QCOMPARE(grid::fromWindowsColor(12937777u), QColor(0x31, 0x6A, 0xC5));
}

void GridViewPartsTest::withoutASheetThePaletteColorsTheGrid()
{
    // Colours no style would pick, so that only the palette can have put them there.
    QWidget window;
    QPalette palette = window.palette();
    const QColor base(0x12, 0x34, 0x56);
    const QColor button(0x65, 0x43, 0x21);
    const QColor mid(0x21, 0x87, 0x65);
    const QColor buttonText(0x56, 0x78, 0x12);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::Mid, mid);
    palette.setColor(QPalette::ButtonText, buttonText);
    window.setPalette(palette);
    window.resize(400, 300);
    auto* grid = new grid::GridWidget(&window);
    grid->setGeometry(0, 0, 400, 300);
    grid->setColumns({{"nume", 120}});
    grid->setTable(makeTable({{"nume", ValueKind::Text, 30}},
                             {{std::string("Ion")}, {std::string("Ana")}, {std::string("Dan")}}));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(grid->gridStyleSheet().caption(), QString());
    grid::GridTableView* view = grid->tableView();
    QVERIFY(!view->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
    const QImage rows = view->viewport()->grab().toImage();
    const qreal ratio = rows.devicePixelRatio();
    for (int row : {1, 2}) { // even and odd rows alike, away from the focused first row
        const QRect cell = view->visualRect(view->model()->index(row, 0));
        QCOMPARE(rows.pixelColor(
                     QPoint(int((cell.right() - 4) * ratio), int(cell.center().y() * ratio))),
                 base);
    }
    // The header's sections, where the caption leaves them blank.
    grid::GridHeader* header = grid->header();
    const QImage sections = header->viewport()->grab().toImage();
    QCOMPARE(sections.pixelColor(QPoint(int((header->sectionViewportPosition(0) + 3) * ratio),
                                        int((header->sectionHeight() - 3) * ratio))),
             button);

    // The lines and marks too: the filter row's background and lines, the navigator's glyphs.
    grid::FilterRow* filterRow = grid->filterRow();
    const QImage filters = filterRow->grab().toImage();
    QCOMPARE(filters.pixelColor(QPoint(int((filterRow->width() - 3) * ratio),
                                       int(filterRow->height() / 2 * ratio))),
             base);
    QCOMPARE(filters.pixelColor(QPoint(int(filterRow->width() / 2 * ratio),
                                       int((filterRow->height() - 1) * ratio))),
             mid);
    const QImage glyph =
        grid->navigator()->button(grid::NavigatorButton::Filter)->icon().pixmap(16).toImage();
    QCOMPARE(glyph.pixelColor(glyph.width() / 2, glyph.height() / 4), buttonText);
    // A sheet's colour for them comes first.
    grid::GridStyleSheet sheet;
    sheet.setMarkColor(grid::GridMark::Glyphs, QColor(Qt::red));
    grid->setGridStyleSheet(sheet);
    const QImage red =
        grid->navigator()->button(grid::NavigatorButton::Filter)->icon().pixmap(16).toImage();
    QCOMPARE(red.pixelColor(red.width() / 2, red.height() / 4), QColor(Qt::red));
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
    grid::GridWidget grid;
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
