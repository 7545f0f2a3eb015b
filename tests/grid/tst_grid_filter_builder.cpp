// The filter builder's groups across fields, driven by key presses and clicks, and the filter
// panel's text for them.

#include "grid/GridTestTables.h"
#include "grid/view/FilterBuilderDialog.h"
#include "grid/view/FilterGroupBox.h"
#include "grid/view/FilterPanel.h"
#include "grid/view/FilterRow.h"
#include "grid/view/GridWidget.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

table::TablePtr staff()
{
    const auto text = [](const char* s) { return Cell{std::string(s)}; };
    return makeTable({{"marca", ValueKind::Integer},
                      {"departament", ValueKind::Text, 20},
                      {"salar", ValueKind::Float},
                      {"functia", ValueKind::Text, 30}},
                     {
                         {1.0, text("HR"), 3000.0, text("Inginer")},
                         {2.0, text("HR"), 6000.0, text("Contabil")},
                         {3.0, text("IT"), 5500.0, text("Inginer sef")},
                         {4.0, text("IT"), 7000.0, text("Programator")},
                         {5.0, text("IT"), 4000.0, text("Inginer")},
                     });
}

QStringList shownMarca(const grid::GridEngine& engine)
{
    QStringList values;
    const int column = engine.columnOf("marca");
    for (int row = 0; row < engine.rowCount(); ++row)
        values.append(engine.displayText(row, column));
    return values;
}

// Runs the steps on the builder once it is open (it runs modal), then opens it.
void withBuilder(grid::GridWidget& grid, std::function<void(grid::FilterBuilderDialog&)> steps)
{
    bool ran = false;
    QTimer::singleShot(0, &grid, [&] {
        auto* dialog = qobject_cast<grid::FilterBuilderDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ran = true;
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("the builder did not become active");
        steps(*dialog);
        if (dialog->isVisible())
            dialog->reject(); // a failed step must not leave the test waiting on the dialog
    });
    grid.openFilterBuilder();
    QVERIFY(ran);
}

// A condition typed the way a keyboard user does: a letter picks the field and the operator,
// Tab moves on, the value is typed.
void typeCondition(const grid::ConditionRow& row, const QString& field, const QString& op,
                   const QString& value)
{
    row.field->setFocus();
    QTest::keyClicks(row.field, field);
    QWidget* window = row.field->window();
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), row.op);
    QTest::keyClicks(row.op, op);
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    QCOMPARE(window->focusWidget(), row.value);
    QTest::keyClicks(row.value, value);
}

} // namespace

class FilterBuilderTest : public QObject {
    Q_OBJECT

private slots:
    void keyboardAndClicksBuildAnOrGroup();
    void builderOpensOnGroupsAndFieldFilters();
};

void FilterBuilderTest::keyboardAndClicksBuildAnOrGroup()
{
    grid::GridWidget grid;
    grid.setTable(staff());
    grid.resize(600, 400);

    withBuilder(grid, [](grid::FilterBuilderDialog& dialog) {
        // departament = HR OR (salar > 5000 AND functia LIKE 'Ing%')
        QTest::mouseClick(dialog.row(0).remove, Qt::LeftButton);
        QCOMPARE(dialog.conditionCount(), 0);
        QTest::mouseClick(dialog.addGroupButton(), Qt::LeftButton);
        QCOMPARE(dialog.groupBoxes().size(), 1);
        grid::FilterGroupBox* group = dialog.groupBoxes().front();
        QCOMPARE(dialog.focusWidget(), group->joinBox()); // OR, as offered
        typeCondition(group->row(0), "d", "=", "HR");
        QTest::mouseClick(group->row(1).remove, Qt::LeftButton);
        QTest::mouseClick(group->addBracketButton(), Qt::LeftButton);
        grid::FilterGroupBox* bracket = group->brackets().front();
        typeCondition(bracket->row(0), "s", ">", "5000");
        QTest::mouseClick(bracket->addConditionButton(), Qt::LeftButton);
        typeCondition(bracket->row(1), "f", "L", "Ing%");

        // A condition added above the group later is reached in the order shown: Tab from
        // its last control goes on into the group, not past it.
        QTest::mouseClick(dialog.addConditionButton(), Qt::LeftButton);
        dialog.row(0).remove->setFocus();
        QTest::keyClick(dialog.row(0).remove, Qt::Key_Tab);
        QCOMPARE(dialog.focusWidget(), group->joinBox());

        // Every control the keyboard reaches has a name a screen reader reads.
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus))
                continue;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(face && !face->text(QAccessible::Name).isEmpty(),
                     widget->metaObject()->className());
        }

        // Enter in a value accepts the dialog; the empty top condition is left out.
        QTest::keyClick(bracket->row(1).value, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    });

    QCOMPARE(shownMarca(grid.engine()), (QStringList{"1", "2", "3"}));
    QCOMPARE(grid.filterPanel()->filterText(),
             QString("(departament = 'HR' OR (salar > 5000 AND functia LIKE 'Ing%'))"));
    QVERIFY(grid.filterPanel()->isVisibleTo(&grid));
    // The group is no field's own condition: the filter row stays empty.
    QCOMPARE(grid.filterRow()->editor("departament")->text(), QString());
}

void FilterBuilderTest::builderOpensOnGroupsAndFieldFilters()
{
    using Op = grid::FilterOperator;
    grid::GridWidget grid;
    grid.setTable(staff());
    grid.resize(600, 400);
    grid.setFilterRowText("departament", "IT");
    grid::FilterGroup either{grid::FilterGroup::Join::Or, {}};
    either.terms.push_back({{"salar", {Op::Greater, "6000", {}}}, {}});
    grid::FilterGroup both{grid::FilterGroup::Join::And, {}};
    both.terms.push_back({{"functia", {Op::Like, "ing%", {}}}, {}});
    both.terms.push_back({{"salar", {Op::Less, "5000", {}}}, {}});
    either.terms.push_back({{}, both});
    grid.setFilterGroups({either});
    QCOMPARE(shownMarca(grid.engine()), (QStringList{"4", "5"}));
    QCOMPARE(grid.filterPanel()->filterText(),
             QString("(departament = 'IT') AND (salar > 6000 OR (functia LIKE 'ing%' AND "
                     "salar < 5000))"));

    // The builder shows both as they are; accepted untouched, nothing changes.
    withBuilder(grid, [](grid::FilterBuilderDialog& dialog) {
        QCOMPARE(dialog.conditionCount(), 1);
        QCOMPARE(dialog.row(0).value->text(), QString("IT"));
        QCOMPARE(dialog.groupBoxes().size(), 1);
        grid::FilterGroupBox* group = dialog.groupBoxes().front();
        QCOMPARE(group->joinBox()->currentText(), QString("any of these (OR)"));
        QCOMPARE(group->brackets().size(), 1);
        QCOMPARE(group->brackets().front()->conditionCount(), 2);
        dialog.accept();
    });
    QCOMPARE(shownMarca(grid.engine()), (QStringList{"4", "5"}));
    QCOMPARE(grid.engine().filterGroups().size(), std::size_t{1});

    // Removing the group by its button keeps the field's condition and its filter-row text.
    withBuilder(grid, [](grid::FilterBuilderDialog& dialog) {
        QTest::mouseClick(dialog.groupBoxes().front()->removeButton(), Qt::LeftButton);
        QVERIFY(dialog.groups().empty());
        dialog.accept();
    });
    QCOMPARE(shownMarca(grid.engine()), (QStringList{"3", "4", "5"}));
    QCOMPARE(grid.filterRow()->editor("departament")->text(), QString("IT"));
    QCOMPARE(grid.filterPanel()->filterText(), QString("(departament = 'IT')"));
}

QTEST_MAIN(FilterBuilderTest)
#include "tst_grid_filter_builder.moc"
