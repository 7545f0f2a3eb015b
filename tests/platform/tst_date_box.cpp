// A date box placed at fixed coordinates, as the report windows place theirs, shows every date of
// its format in full, and what stands beside it moves aside rather than under it.

#include "platform/DateBox.h"
#include "platform/DateBoxWidth.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestDateBox : public QObject {
    Q_OBJECT
private slots:
    void everyDateShowsInFull();
    void dateTypedOverSelectionIsTakenAsTyped_data();
    void dateTypedOverSelectionIsTakenAsTyped();
};

void TestDateBox::everyDateShowsInFull()
{
    QWidget window;
    window.resize(600, 100);
    auto* caption = new QLabel(QStringLiteral("Data"), &window);
    caption->setGeometry(8, 3, 60, 15);
    auto* box = new QDateEdit(&window);
    box->setGeometry(8, 17, 90, 23);
    box->setCalendarPopup(true);
    auto* nextCaption = new QLabel(QStringLiteral("Alta"), &window);
    nextCaption->setGeometry(104, 3, 60, 15);
    auto* button = new QPushButton(QStringLiteral("Ok"), &window);
    button->setGeometry(210, 17, 83, 25);
    auto* below = new QLabel(QStringLiteral("Jos"), &window);
    below->setGeometry(120, 60, 60, 15);

    box->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    box->setDisplayFormat(QStringLiteral("dddd d MMMM yyyy"));
    const int nextCaptionX = nextCaption->x();
    const int buttonX = button->x();
    platform::widenInRow(*box, platform::dateBoxWidthFor(*box));

    const int extra = box->width() - 90;
    QVERIFY(extra > 0);
    QCOMPARE(nextCaption->x(), nextCaptionX + extra);
    QCOMPARE(button->x(), buttonX + extra);
    QCOMPARE(caption->x(), 8);
    QCOMPARE(below->x(), 120);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto* line = box->findChild<QLineEdit*>();
    QVERIFY(line);
    // QLineEdit keeps two pixels clear on each side of its text.
    for (QDate day(2026, 9, 1); day.month() == 9 || day.day() <= 7; day = day.addDays(1)) {
        box->setDate(day);
        QVERIFY2(line->fontMetrics().horizontalAdvance(box->text()) + 4 <= line->width(),
                 qPrintable(box->text()));
    }
}

void TestDateBox::dateTypedOverSelectionIsTakenAsTyped_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("taken"); // none: the text is refused
    const QString dayFirst = QStringLiteral("dd/MM/yyyy");
    QTest::newRow("another day and month") << dayFirst << "01/10/2026" << QDate(2026, 10, 1);
    QTest::newRow("another year") << dayFirst << "17/03/2025" << QDate(2025, 3, 17);
    QTest::newRow("one-digit day") << dayFirst << "1/10/2026" << QDate(2026, 10, 1);
    QTest::newRow("no such day") << dayFirst << "31/02/2026" << QDate();
    QTest::newRow("no year") << dayFirst << "01/10" << QDate();
    QTest::newRow("two-digit year") << QStringLiteral("M/d/yy") << "3/17/25" << QDate(2025, 3, 17);
    QTest::newRow("dots") << QStringLiteral("dd.MM.yyyy") << "05.01.2027" << QDate(2027, 1, 5);
}

// Select all (Ctrl+A) and type a whole date, then leave the box with Tab, as a clerk does.
void TestDateBox::dateTypedOverSelectionIsTakenAsTyped()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QDate, taken);
    QWidget window;
    auto* box = new platform::DateBox(&window);
    box->setGeometry(8, 8, 160, 23);
    box->setDisplayFormat(format);
    const QDate shown(2026, 12, 13);
    box->setDate(shown);
    auto* next = new QPushButton(QStringLiteral("Ok"), &window);
    next->setGeometry(8, 40, 80, 25);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());

    // Each key goes where the keyboard focus is, as a real key press does.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : typed)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(next->hasFocus());

    if (taken.isValid()) {
        QCOMPARE(box->date(), taken);
        QVERIFY(box->hasAcceptableInput());
        QVERIFY(!box->showsRefusedText());
        return;
    }
    // Not a date: it stays as typed, marked, and reads as no date; the date is not guessed.
    QCOMPARE(box->typedText(), typed);
    QVERIFY(!box->hasAcceptableInput());
    QVERIFY(box->showsRefusedText());
    QCOMPARE(box->date(), shown);
    // Going back and typing a date over it mends it.
    box->setFocus();
    QWidget* editor = QApplication::focusWidget();
    QCOMPARE(editor->property("text").toString(), typed);
    QTest::keyClicks(editor, box->locale().toString(QDate(2026, 6, 30), format));
    QTest::keyClick(editor, Qt::Key_Enter);
    QCOMPARE(box->date(), QDate(2026, 6, 30));
    QVERIFY(box->hasAcceptableInput());
    QVERIFY(!box->showsRefusedText());
}

QTEST_MAIN(TestDateBox)
#include "tst_date_box.moc"
