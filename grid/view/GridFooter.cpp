#include "grid/view/GridFooter.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>

namespace grid {

GridFooter::GridFooter(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Footer"));
    m_area = new QWidget(this);
    applyGridStyleSheet(GridStyleSheet());
}

void GridFooter::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    m_background = sheet.background(GridElement::Footer, palette().color(QPalette::Window));
    m_text = sheet.textColor(GridElement::Footer, palette().color(QPalette::WindowText));
    m_font = sheet.font(GridElement::Footer, font());
    applyColors();
}

void GridFooter::applyColors()
{
    for (QLabel* label : m_cells) {
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, m_text);
        label->setPalette(pal);
        label->setFont(m_font);
    }
    update();
}

int GridFooter::preferredHeight() const
{
    return QFontMetrics(m_font).height() + 8;
}

QLabel* GridFooter::cell(const QString& field) const
{
    const qsizetype at = m_fields.indexOf(field);
    return at >= 0 ? m_cells[at] : nullptr;
}

void GridFooter::setCells(const QStringList& fields, const QStringList& texts,
                          const QList<bool>& rightAligned)
{
    if (fields != m_fields) {
        qDeleteAll(m_cells);
        m_cells.clear();
        m_fields = fields;
        for (const QString& field : fields) {
            auto* label = new QLabel(m_area);
            label->setAccessibleName(field);
            label->setTextFormat(Qt::PlainText);
            label->setContentsMargins(3, 0, 3, 0);
            label->show();
            m_cells.append(label);
        }
        applyColors();
    }
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const QString text = i < texts.size() ? texts[i] : QString();
        m_cells[i]->setText(text);
        m_cells[i]->setAccessibleDescription(text);
        const bool right = i < rightAligned.size() && rightAligned[i];
        m_cells[i]->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        m_cells[i]->setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
    }
}

void GridFooter::placeCells(const QHeaderView* header, int left, int width)
{
    m_area->setGeometry(left, 0, std::max(0, width), height());
    for (qsizetype column = 0; column < m_cells.size(); ++column) {
        QLabel* label = m_cells[column];
        if (column >= header->count() || header->isSectionHidden(int(column))) {
            label->hide();
            continue;
        }
        label->setGeometry(header->sectionViewportPosition(int(column)) + 1, 2,
                           std::max(0, header->sectionSize(int(column)) - 2), height() - 4);
        label->show();
    }
    update();
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    painter.setPen(m_background.darker(140));
    painter.drawLine(0, 0, width() - 1, 0);
    // Summary cells sit in a sunken box, as footers draw them.
    painter.setClipRect(m_area->geometry());
    for (const QLabel* label : m_cells)
        if (label->isVisible() && !label->text().isEmpty())
            painter.drawRect(label->geometry().translated(m_area->pos()).adjusted(0, 0, -1, -1));
}

} // namespace grid
