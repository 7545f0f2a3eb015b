/*
 * Shows the active filter as read-only, selectable text between a clear button and a customize
 * button, and re-emits their clicks as clearRequested and customizeRequested. The owner sets the
 * text through setFilterText and restyles the panel through applyGridStyleSheet, which the
 * constructor also calls once with a default sheet.
 */
#include "grid/view/FilterPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace grid {

FilterPanel::FilterPanel(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Filter panel"));
    // The background is filled from the palette so the FilterBox colour set in applyGridStyleSheet
    // shows.
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(6);

    m_clear = new QToolButton(this);
    m_clear->setText(QStringLiteral("\u2715"));
    m_clear->setAutoRaise(true);
    m_clear->setAccessibleName(QStringLiteral("Clear filter"));
    m_clear->setToolTip(QStringLiteral("Clear filter"));
    // Tab focus only: a mouse click on a control does not take the keyboard away from the grid.
    m_clear->setFocusPolicy(Qt::TabFocus);
    connect(m_clear, &QToolButton::clicked, this, &FilterPanel::clearRequested);

    m_text = new QLabel(this);
    m_text->setAccessibleName(QStringLiteral("Filter"));
    // Plain text, so a filter holding "<" or "&" is shown literally.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    m_text->setFocusPolicy(Qt::TabFocus);
    // An ignored horizontal policy lets a long filter be cut at the panel's width instead of
    // widening the panel.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_customize = new QToolButton(this);
    m_customize->setText(QStringLiteral("Customize..."));
    m_customize->setAutoRaise(true);
    m_customize->setAccessibleName(QStringLiteral("Customize filter"));
    m_customize->setFocusPolicy(Qt::TabFocus);
    connect(m_customize, &QToolButton::clicked, this, &FilterPanel::customizeRequested);

    layout->addWidget(m_clear);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_customize);
    applyGridStyleSheet(GridStyleSheet());
}

void FilterPanel::setFilterText(const QString& text)
{
    m_text->setText(text);
    // The tooltip and accessible description keep the whole text reachable when the label cuts it
    // short.
    m_text->setToolTip(text);
    m_text->setAccessibleDescription(text);
}

QString FilterPanel::filterText() const
{
    return m_text->text();
}

void FilterPanel::applyGridStyleSheet(const GridStyleSheet& sheet)
{
    // Each colour passes the palette's current one as the fallback when the sheet sets none for
    // FilterBox.
    QPalette pal = palette();
    pal.setColor(QPalette::Window,
                 sheet.background(GridElement::FilterBox, pal.color(QPalette::Window)));
    pal.setColor(QPalette::WindowText,
                 sheet.textColor(GridElement::FilterBox, pal.color(QPalette::WindowText)));
    pal.setColor(QPalette::ButtonText,
                 sheet.textColor(GridElement::FilterBox, pal.color(QPalette::ButtonText)));
    setPalette(pal);
    // The font is inherited from the grid unless the style sets one.
    if (const auto& font = sheet.style(GridElement::FilterBox).font)
        setFont(*font);
}

} // namespace grid
