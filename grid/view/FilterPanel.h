#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace grid {

// The panel below the rows while a filter is active: the whole filter as text, a button
// that clears it and one that opens the filter builder. The grid hides it when no filter holds.
class FilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilterPanel(QWidget* parent = nullptr);

    void setFilterText(const QString& text);
    QString filterText() const;
    void applyGridStyleSheet(const GridStyleSheet& sheet);
    QToolButton* clearButton() const { return m_clear; }
    QToolButton* customizeButton() const { return m_customize; }
    QLabel* textLabel() const { return m_text; }

signals:
    void clearRequested();
    void customizeRequested();

private:
    QToolButton* m_clear = nullptr;
    QLabel* m_text = nullptr;
    QToolButton* m_customize = nullptr;
};

} // namespace grid
