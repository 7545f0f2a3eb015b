#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QHeaderView;
class QLabel;

namespace grid {

// A footer cell's contents: the summary shown under a field ("" for none), as a screen reader
// reads it ("Average of salar: 1.234"; the field's name without a summary), and whether it is a
// number, right-aligned.
struct FooterCell {
    QString field;
    QString text;
    QString readable;
    bool rightAligned = false;
};

// The footer below the rows: one cell per visible column, holding that column's summary (or
// nothing). Each cell is a label read by its summary, so screen readers read the totals. A
// right click on a cell, or the Menu key or Shift+F10 on a focused one, asks for the column's
// summary menu. The cells with a summary are tab stops (the first cell when none has one, so
// that the footer stays in reach), and Left and Right walk every cell.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(QWidget* parent = nullptr);

    void setCells(const QList<FooterCell>& cells);
    // Places each cell under its header section; left is where the header's viewport starts
    // in this widget, width how far it reaches.
    void placeCells(const QHeaderView* header, int left, int width);
    void applyGridStyleSheet(const GridStyleSheet& sheet);
    QLabel* cell(const QString& field) const;
    int preferredHeight() const;

signals:
    void menuRequested(const QString& field, const QPoint& globalPos);
    // Left or Right is taking the focus to this field's cell: its column should come into view
    // first (a cell scrolled past beside frozen columns is hidden).
    void cellNeeded(const QString& field);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColors();
    void focusNeighbour(qsizetype from, int step);

    QStringList m_fields;
    // The cells live in an area spanning the columns' part of the grid, which clips a cell
    // scrolled half out of view like the header clips its section.
    QWidget* m_area = nullptr;
    QList<QLabel*> m_cells;
    QColor m_background;
    QColor m_text;
    QFont m_font;
};

} // namespace grid
