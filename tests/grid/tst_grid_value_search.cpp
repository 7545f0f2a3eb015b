// The header drop-down's search box and row counts: typing narrows the listed values (case,
// accents and the spelling of ș and ț aside, anywhere in the value), the values found come up
// ticked and OK or Enter applies those left ticked, the list's own marks stay for when the search
// is emptied, and each value shows how many rows hold it.

#include "grid/GridTestTables.h"
#include "grid/view/FilterRow.h"
#include "grid/view/GridHeader.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "grid/view/ValueFilterPopup.h"
#include "grid/view/ValueSearch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using gridtest::Cell;
using gridtest::makeTable;
using table::ValueKind;

namespace {

const QLocale romanian(QLocale::Romanian, QLocale::Romania);

table::TablePtr people()
{
    return makeTable(
        {{"nume", ValueKind::Text, 20}, {"ore", ValueKind::Float}, {"data", ValueKind::Date}},
        {{std::string("\u015Etefan"), 8.0, QDate(2025, 1, 31)},
         {std::string("ANA"), Cell{}, QDate(2025, 1, 31)},
         {std::string("ștefan"), 8.0, Cell{}},
         {std::string("Ioana"), 0.5, QDate(2025, 2, 28)},
         {Cell{}, 8.0, QDate(2025, 1, 31)},
         {std::string("\u0218TEFAN"), 4.0, QDate(2025, 2, 28)}});
}

// Names with the accents of Romanian, the s written with a comma and with a cedilla.
table::TablePtr accentedNames()
{
    return makeTable(
        {{"nume", ValueKind::Text, 20}, {"ore", ValueKind::Float}, {"data", ValueKind::Date}},
        {{std::string("\u0218TEF\u0102NESCU ION"), 8.0, Cell{}},
         {std::string("Ioana"), 8.0, Cell{}},
         {std::string("\u015Etef\u0103nescu Ana"), 8.0, Cell{}},
         {std::string("STAN"), 8.0, Cell{}},
         {std::string("\u0219tefan"), 8.0, Cell{}}});
}

struct Listed {
    QString text;
    QVariant count;
    int check;
};

QList<Listed> listed(const QAbstractItemModel* model)
{
    QList<Listed> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        rows.append({index.data().toString(), index.data(grid::ValueSearchModel::RowCountRole),
                     index.data(Qt::CheckStateRole).toInt()});
    }
    return rows;
}

QStringList texts(const QAbstractItemModel* model)
{
    QStringList values;
    for (const Listed& row : listed(model))
        values.append(row.text);
    return values;
}

// Types text a character at a time, as key presses carrying the character (also letters no
// key of a test keyboard has).
void typeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &release);
    }
}

struct Fixture {
    QWidget window;
    grid::GridWidget* grid;

    explicit Fixture(const table::TablePtr& rows = people())
    {
        window.resize(700, 400);
        grid = new grid::GridWidget(&window);
        grid->setGeometry(0, 0, 700, 400);
        grid->setColumns({{"nume", -1}, {"ore", -1}, {"data", -1}});
        grid->setTable(rows);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Opens a column's drop-down with a click on its header's arrow.
    grid::ValueFilterPopup* click(const QString& field) const
    {
        grid::GridHeader* header = grid->header();
        const int column = grid->engine().columnOf(field);
        const QRect section(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                            header->sectionHeight());
        const QPoint arrow = grid::GridHeader::filterButtonRect(section).center();
        QTest::mouseMove(header->viewport(), arrow);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, arrow);
        return shownPopup();
    }
    grid::ValueFilterPopup* shownPopup() const
    {
        for (auto* popup : grid->findChildren<grid::ValueFilterPopup*>())
            if (popup->isVisible())
                return popup;
        return nullptr;
    }
    grid::ValueFilterPopup* open(const QString& field) const
    {
        grid->openValueFilter(grid->engine().columnOf(field));
        for (auto* popup : grid->findChildren<grid::ValueFilterPopup*>())
            if (popup->isVisible())
                return popup;
        return nullptr;
    }
    QStringList shownNames() const
    {
        QStringList names;
        const QAbstractItemModel* model = grid->tableView()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data().toString());
        return names;
    }
};

} // namespace

class ValueSearchTest : public QObject {
    Q_OBJECT

private slots:
    void valuesWithTheirRowCounts_data();
    void valuesWithTheirRowCounts();
    void typingNarrowsTheList_data();
    void typingNarrowsTheList();
    void selectAllActsOnTheListedValuesAndHiddenMarksStay();
    void keyboardOnly();
    void searchThenEnterOrOkAppliesWhatIsFound_data();
    void searchThenEnterOrOkAppliesWhatIsFound();
};

void ValueSearchTest::valuesWithTheirRowCounts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QList<int>>("counts");
    // One value for the three spellings of Ștefan, written as its first row writes it.
    QTest::newRow("text") << "nume" << QStringList{"(Blanks)", "ANA", "Ioana", "\u015Etefan"}
                          << QList<int>{1, 1, 1, 3};
    QTest::newRow("number") << "ore" << QStringList{"(Blanks)", "0,5", "4", "8"}
                            << QList<int>{1, 1, 1, 3};
    QTest::newRow("date") << "data" << QStringList{"(Blanks)", "31.01.2025", "28.02.2025"}
                          << QList<int>{1, 3, 2};
}

void ValueSearchTest::valuesWithTheirRowCounts()
{
    QFETCH(QString, field);
    QFETCH(QStringList, values);
    QFETCH(QList<int>, counts);
    Fixture f;
    grid::GridEngine engine;
    engine.setLocale(romanian);
    engine.setTable(people());
    const grid::ValueList::Counts found = engine.valueList(engine.columnOf(field)).counts();
    QCOMPARE(found.counts, std::vector<int>(counts.begin(), counts.end()));
    QCOMPARE(found.values.size(), values.size());

    // The drop-down lists them under "(Select All)", each with its count, read out with it.
    grid::ValueFilterPopup* popup = f.open(field);
    QVERIFY(popup);
    const QAbstractItemModel* list = popup->listView()->model();
    const QList<Listed> rows = listed(list);
    QCOMPARE(rows.size(), values.size() + 1);
    QCOMPARE(rows[0].text, QString("(Select All)"));
    QVERIFY(!rows[0].count.isValid());
    QList<int> shownCounts;
    for (qsizetype i = 1; i < rows.size(); ++i)
        shownCounts.append(rows[i].count.toInt());
    QCOMPARE(shownCounts, counts);
    QCOMPARE(list->index(1, 0).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("(Blanks) (%1)").arg(counts[0]));
    if (field == "nume")
        QCOMPARE(texts(list).mid(1), values);
    popup->close();
}

void ValueSearchTest::typingNarrowsTheList_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("nothing typed")
        << QString() << QStringList{"(Select All)", "(Blanks)", "ANA", "Ioana", "\u015Etefan"};
    QTest::newRow("anywhere, any case") << "ana" << QStringList{"(Select All)", "ANA", "Ioana"};
    QTest::newRow("comma typed, cedilla stored")
        << "ștef" << QStringList{"(Select All)", "\u015Etefan"};
    QTest::newRow("cedilla typed") << "\u015Ft" << QStringList{"(Select All)", "\u015Etefan"};
    QTest::newRow("letters without their accents")
        << "stef" << QStringList{"(Select All)", "\u015Etefan"};
    QTest::newRow("the blanks by their caption")
        << "blank" << QStringList{"(Select All)", "(Blanks)"};
    QTest::newRow("no match") << "xyz" << QStringList{"(Select All)"};
}

void ValueSearchTest::typingNarrowsTheList()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    Fixture f;
    grid::ValueFilterPopup* popup = f.open("nume");
    QVERIFY(popup);
    QVERIFY(popup->searchBox()->hasFocus());
    QCOMPARE(popup->searchBox()->accessibleName(), QString("nume search"));
    // Typed a key at a time, each keystroke narrowing what the last one found.
    typeInto(popup->searchBox(), typed);
    QCOMPARE(popup->searchBox()->text(), typed);
    QCOMPARE(texts(popup->listView()->model()), listed);
    // One more letter and back: the list widens again.
    typeInto(popup->searchBox(), "q");
    QTest::keyClick(popup->searchBox(), Qt::Key_Backspace);
    QCOMPARE(texts(popup->listView()->model()), listed);
    // Back to nothing: the whole list again.
    popup->searchBox()->clear();
    QCOMPARE(popup->listView()->model()->rowCount(), 5);
    popup->close();
}

void ValueSearchTest::selectAllActsOnTheListedValuesAndHiddenMarksStay()
{
    Fixture f;
    grid::ValueFilterPopup* popup = f.open("nume");
    QVERIFY(popup);
    QAbstractItemModel* list = popup->listView()->model();
    // The list's own marks: ANA left out before searching.
    list->setData(list->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
    QTest::keyClicks(popup->searchBox(), "ana");
    // What the search finds comes up ticked, ANA too; "(Select All)" acts on it alone.
    QCOMPARE(listed(list)[1].check, int(Qt::Checked));
    QCOMPARE(list->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    list->setData(list->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(listed(list)[1].check, int(Qt::Unchecked));
    QCOMPARE(listed(list)[2].check, int(Qt::Unchecked));
    QVERIFY(!popup->okButton()->isEnabled()); // nothing found is ticked: nothing to apply
    list->setData(list->index(2, 0), Qt::Checked, Qt::CheckStateRole); // Ioana
    QCOMPARE(list->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    QVERIFY(popup->okButton()->isEnabled());

    // The search emptied, the list shows its own marks again: only ANA left out.
    popup->searchBox()->clear();
    QCOMPARE(listed(list)[1].check, int(Qt::Checked));   // (Blanks)
    QCOMPARE(listed(list)[2].check, int(Qt::Unchecked)); // ANA
    QCOMPARE(listed(list)[3].check, int(Qt::Checked));   // Ioana
    QCOMPARE(listed(list)[4].check, int(Qt::Checked));   // Ştefan
    QCOMPARE(list->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    popup->okButton()->click();
    QCOMPARE(f.shownNames(), (QStringList{"\u015Etefan", "ștefan", "Ioana", "", "\u0218TEFAN"}));
}

void ValueSearchTest::keyboardOnly()
{
    Fixture f;
    grid::ValueFilterPopup* popup = f.open("nume");
    QVERIFY(popup);
    QTest::keyClicks(popup->searchBox(), "NA");
    // Down goes on into the list, at the first value found; Space unticks it, Enter applies
    // what is left ticked of what the search found.
    QTest::keyClick(popup->searchBox(), Qt::Key_Down);
    QVERIFY(popup->listView()->hasFocus());
    QCOMPARE(popup->listView()->currentIndex().data().toString(), QString("ANA"));
    QTest::keyClick(popup->listView(), Qt::Key_Space);
    QCOMPARE(popup->listView()->currentIndex().data(Qt::CheckStateRole).toInt(),
             int(Qt::Unchecked));
    QTest::keyClick(popup->listView(), Qt::Key_Return);
    QVERIFY(!popup->isVisible());
    QCOMPARE(f.shownNames(), (QStringList{"Ioana"}));
}

void ValueSearchTest::searchThenEnterOrOkAppliesWhatIsFound_data()
{
    QTest::addColumn<QString>("typedInFilterRow"); // before the drop-down opens
    QTest::addColumn<QString>("searched");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QStringList>("shown");
    const QStringList stefans{"\u0218TEF\u0102NESCU ION", "\u015Etef\u0103nescu Ana",
                              "\u0219tefan"};
    QTest::newRow("Enter") << QString() << "stefan" << true << stefans;
    QTest::newRow("OK") << QString() << "ioa" << false << QStringList{"Ioana"};
    // A condition typed first keeps every row out; the search still finds and applies.
    QTest::newRow("after a typed filter") << "ste"
                                          << "STEF" << true << stefans;
    QTest::newRow("cedilla searched") << "x"
                                      << "\u015Ftef" << false << stefans;
}

// The user types in the search box and confirms: the column shows what the search found, and the
// filter-row box shows that filter, nothing of what was typed there before.
void ValueSearchTest::searchThenEnterOrOkAppliesWhatIsFound()
{
    QFETCH(QString, typedInFilterRow);
    QFETCH(QString, searched);
    QFETCH(bool, byEnter);
    QFETCH(QStringList, shown);
    Fixture f(accentedNames());
    QLineEdit* box = f.grid->filterRow()->editor("nume");
    if (!typedInFilterRow.isEmpty()) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(QApplication::focusWidget(), typedInFilterRow);
        QCOMPARE(f.shownNames(), QStringList());
    }
    grid::ValueFilterPopup* popup = f.click("nume");
    QVERIFY(popup);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(popup->searchBox()));
    typeInto(QApplication::focusWidget(), searched);
    if (byEnter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    else
        QTest::mouseClick(popup->okButton(), Qt::LeftButton);
    QVERIFY(!popup->isVisible());
    QCOMPARE(f.shownNames(), shown);
    QCOMPARE(box->text(), f.grid->engine().filterRowText("nume"));
    QVERIFY2(box->text().startsWith("IN ("), qPrintable(box->text()));
}

QTEST_MAIN(ValueSearchTest)
#include "tst_grid_value_search.moc"
