#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QStringList>
#include <QWidget>

class QHeaderView;
class QLabel;

namespace grid {

// The footer below the rows: one cell per visible column, holding that column's summary (or
// nothing). Each cell is a label named after its field, so screen readers read the totals.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(QWidget* parent = nullptr);

    // texts[i] is the summary under fields[i] ("" for none); rightAligned[i] for numbers.
    void setCells(const QStringList& fields, const QStringList& texts,
                  const QList<bool>& rightAligned);
    // Places each cell under its header section; left is where the header's viewport starts
    // in this widget, width how far it reaches.
    void placeCells(const QHeaderView* header, int left, int width);
    void applyGridStyleSheet(const GridStyleSheet& sheet);
    QLabel* cell(const QString& field) const;
    int preferredHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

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
