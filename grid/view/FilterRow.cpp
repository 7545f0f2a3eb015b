#include "grid/view/FilterRow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <limits>

namespace grid {

FilterRow::FilterRow(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Filter row"));
    setAutoFillBackground(false);
}

QString FilterRow::placeholderText() const
{
    return QStringLiteral("Click here to define a filter");
}

int FilterRow::preferredHeight() const
{
    return fontMetrics().height() + 6;
}

QLineEdit* FilterRow::createEditor(const QString& field)
{
    auto* edit = new QLineEdit(this);
    edit->setFrame(false);
    edit->setAccessibleName(field + QStringLiteral(" filter"));
    edit->setPlaceholderText(placeholderText());
    edit->setClearButtonEnabled(false);
    // A pasted value is taken whole: a line edit would cut it at 32,767 characters without a
    // word, and a pattern cut short is another pattern (its closing "%" gone).
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setFocusPolicy(Qt::ClickFocus);
    // The row draws the placeholder once across its width; each editor keeps it only as its
    // accessible hint, so it is drawn invisible here.
    QPalette pal = edit->palette();
    pal.setColor(QPalette::PlaceholderText, Qt::transparent);
    pal.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(pal);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        emit filterEdited(field, text);
        update();
    });
    return edit;
}

void FilterRow::setFields(const QStringList& fields)
{
    if (fields == m_fields)
        return;
    m_fields = fields;
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        if (!fields.contains(it.key())) {
            // An editor that goes away with the focus (its column was grouped) hands the
            // keyboard on to the rows rather than leaving it nowhere.
            if (it.value()->hasFocus())
                emit leaveRequested();
            delete it.value();
            it = m_editors.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString& field : fields) {
        if (!m_editors.contains(field)) {
            QLineEdit* edit = createEditor(field);
            m_editors.insert(field, edit);
            edit->show();
        }
    }
    update();
}

QLineEdit* FilterRow::editorAt(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_editors.value(m_fields[column]) : nullptr;
}

void FilterRow::showText(const QString& field, const QString& text)
{
    QLineEdit* edit = m_editors.value(field);
    if (edit && edit->text() != text) {
        edit->setText(text);
        update();
    }
}

void FilterRow::placeEditors(const QHeaderView* header)
{
    m_boundaries.clear();
    const int height = this->height();
    for (int column = 0; column < m_fields.size(); ++column) {
        QLineEdit* edit = editorAt(column);
        if (!edit)
            continue;
        if (column >= header->count() || header->isSectionHidden(column)) {
            edit->hide();
            continue;
        }
        const int x = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        edit->setGeometry(x + 1, 0, std::max(0, width - 2), height - 1);
        edit->show();
        m_boundaries.append(x + width - 1);
    }
    update();
}

int FilterRow::columnOf(const QObject* editor) const
{
    for (int column = 0; column < m_fields.size(); ++column)
        if (editorAt(column) == editor)
            return column;
    return -1;
}

void FilterRow::stepEditor(QObject* from, int step)
{
    const int column = columnOf(from) + step;
    QLineEdit* next = column >= 0 ? editorAt(column) : nullptr;
    if (next)
        emit columnNeeded(column);
    if (next && next->isVisible())
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        emit leaveRequested();
}

void FilterRow::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    m_sheet = sheet;
    update();
}

bool FilterRow::showsPlaceholder() const
{
    for (const QLineEdit* edit : m_editors)
        if (!edit->text().isEmpty() || edit->hasFocus())
            return false;
    return true;
}

void FilterRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The editors' own background is see-through: the row's is the palette's, as a text box's.
    const QColor background = palette().color(QPalette::Base);
    painter.fillRect(rect(), background);
    painter.setPen(m_sheet.markColor(GridMark::Lines, palette()));
    for (int x : m_boundaries)
        painter.drawLine(x, 0, x, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    if (showsPlaceholder()) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.fillRect(rect().adjusted(0, 0, 0, -1), background);
        painter.drawText(rect().adjusted(4, 0, -4, -1), Qt::AlignLeft | Qt::AlignVCenter,
                         placeholderText());
    }
}

bool FilterRow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // However the editor got the focus (a click on its visible part, Up from the rows), the
        // whole of it comes into view.
        if (const int column = columnOf(watched); column >= 0) {
            emit columnNeeded(column);
            emit focusedColumnChanged(column);
        }
        update();
        break;
    case QEvent::FocusOut:
        emit focusedColumnChanged(-1);
        update();
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Down) {
            emit leaveRequested();
            return true;
        }
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) {
            stepEditor(watched, 1);
            return true;
        }
        if (key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier)) {
            stepEditor(watched, -1);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace grid
