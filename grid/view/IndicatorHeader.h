#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QHeaderView>

namespace grid {

// The indicator column at the left edge of the rows: plain cells in the Indicator colour,
// with an arrow on the focused row. It stands in for the vertical header, so it costs nothing
// per row beyond what QHeaderView keeps.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget* parent = nullptr);

    void applyGridStyleSheet(const GridStyleSheet& sheet);
    void setFocusedRow(int row);
    int focusedRow() const { return m_focusedRow; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background;
    QColor m_arrow;
    int m_focusedRow = -1;
};

} // namespace grid
