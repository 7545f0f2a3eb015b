#include "platform/DateBox.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace platform {

namespace {

// The box's format as a typed text is read: a day or month of one digit is as good as one of
// two ("1/10/2026" under dd/MM/yyyy); names, years and separators are as the format has them.
QString formatReadingOneDigit(const QString& format)
{
    QString relaxed;
    for (qsizetype i = 0; i < format.size();) {
        qsizetype end = i;
        while (end < format.size() && format.at(end) == format.at(i))
            ++end;
        const bool twoDigitField = end - i == 2 && (format.at(i) == u'd' || format.at(i) == u'M');
        relaxed += twoDigitField ? QString(format.at(i)) : format.mid(i, end - i);
        i = end;
    }
    return relaxed;
}

bool hasTwoDigitYear(const QString& format)
{
    return format.contains(QStringLiteral("yy")) && !format.contains(QStringLiteral("yyyy"));
}

} // namespace

DateBox::DateBox(QWidget* parent) : QDateEdit(parent)
{
    // A date set from elsewhere (the calendar, the arrows, the program) ends what was typed.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_takingTyped)
            endTyping();
    });
}

QDate DateBox::typedDate(const QString& text) const
{
    QDate date = locale().toDate(text.trimmed(), formatReadingOneDigit(displayFormat()));
    // Qt reads a two-digit year in the 1900s; dates typed here are of this century.
    if (date.isValid() && hasTwoDigitYear(displayFormat()))
        date = date.addYears(100);
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        return {};
    return date;
}

QString DateBox::typedText() const
{
    return m_typing && m_typing->isVisible() ? m_typing->text() : QString();
}

QValidator::State DateBox::validate(QString& input, int& pos) const
{
    // While a refused text stands in the box, the box holds no acceptable date.
    if (m_refused)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

bool DateBox::wholeTextSelected() const
{
    const QLineEdit* line = lineEdit();
    return line->text().isEmpty() || line->selectedText() == line->text();
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (plain && !text.isEmpty() && text.at(0).isPrint() && wholeTextSelected()) {
        startTyping(text);
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::startTyping(const QString& first)
{
    if (!m_typing) {
        m_typing = new QLineEdit(this);
        m_typing->setObjectName(QStringLiteral("typedDate"));
        m_typing->setFrame(false);
        m_typing->installEventFilter(this);
        // Right after the box in the tab order: Tab from it goes where Tab from the box goes.
        setTabOrder(this, m_typing);
        connect(m_typing, &QLineEdit::textEdited, this, &DateBox::takeTyped);
    }
    // In the place, font and name of the box's own editor, so that it looks and reads as the box.
    m_typing->setGeometry(lineEdit()->geometry());
    m_typing->setFont(lineEdit()->font());
    m_typing->setAlignment(lineEdit()->alignment());
    m_typing->setAccessibleName(accessibleName());
    m_typing->setText(first);
    m_typing->show();
    m_typing->setFocus(Qt::OtherFocusReason);
    setRefused(false);
    takeTyped(first);
}

void DateBox::takeTyped(const QString& text)
{
    setRefused(false);
    const QDate date = typedDate(text);
    if (!date.isValid())
        return;
    m_takingTyped = true;
    setDate(date);
    m_takingTyped = false;
}

void DateBox::finishTyping()
{
    if (!m_typing || !m_typing->isVisible())
        return;
    const QString text = m_typing->text();
    if (typedDate(text).isValid()) {
        takeTyped(text);
        endTyping();
        return;
    }
    setRefused(true);
    emit typedTextRefused(text);
}

void DateBox::endTyping()
{
    setRefused(false);
    if (m_typing && m_typing->isVisible()) {
        // The box takes the focus back before its stand-in goes, else Qt hands it on.
        if (m_typing->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_typing->hide();
    }
}

bool DateBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_typing)
        return QDateEdit::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        finishTyping();
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            finishTyping();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            // Back to the date the box holds.
            endTyping();
            return true;
        }
    }
    return false;
}

bool DateBox::focusNextPrevChild(bool next)
{
    // Tab walks the sections of the date shown; from the typed text it leaves the box, forward
    // or back, as from any box.
    if (!m_typing || !m_typing->hasFocus())
        return QDateEdit::focusNextPrevChild(next);
    finishTyping();
    if (next)
        return QWidget::focusNextPrevChild(true);
    focusBeforeBox();
    return true;
}

void DateBox::focusBeforeBox()
{
    for (QWidget* w = previousInFocusChain(); w && w != this; w = w->previousInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && w->window() == window() && !isAncestorOf(w)) {
            w->setFocus(Qt::BacktabFocusReason);
            return;
        }
    }
}

void DateBox::focusInEvent(QFocusEvent* event)
{
    // Coming back to a refused text: straight into it, to mend it.
    if (m_refused && m_typing && m_typing->isVisible()) {
        m_typing->setFocus(event->reason());
        m_typing->selectAll();
        return;
    }
    QDateEdit::focusInEvent(event);
}

void DateBox::resizeEvent(QResizeEvent* event)
{
    QDateEdit::resizeEvent(event);
    if (m_typing)
        m_typing->setGeometry(lineEdit()->geometry());
}

void DateBox::setRefused(bool refused)
{
    if (m_refused == refused)
        return;
    m_refused = refused;
    if (!m_typing)
        return;
    QPalette colours = m_typing->palette();
    colours.setColor(QPalette::Text, refused ? QColor(Qt::red) : palette().color(QPalette::Text));
    m_typing->setPalette(colours);
}

} // namespace platform
