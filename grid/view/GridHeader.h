#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QHash>
#include <QHeaderView>
#include <QSet>

#include <memory>

namespace grid {

class ColumnDrag;

// The column header. Sections are painted in the sheet's Header style with a sort mark and a
// filter drop-down arrow. The arrow shows where it is wanted (a filtered column, the header under
// the mouse, the focused column), so that elsewhere the caption has the section's whole width;
// pressing where it shows opens the drop-down. A bottom margin leaves room for the filter row,
// whose editors the grid container places over it (they are not children of the header, so that
// screen readers see them). Dragging a header up or down out of the header carries it (see
// ColumnDrag) to wherever it is released; the grid decides what a release over its group-by box or
// its column chooser means. Sideways, the header moves the section within itself.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);
    ~GridHeader() override;

    void setFilterRowHeight(int height);
    int filterRowHeight() const { return m_filterRowHeight; }
    // Height of the header sections proper (without the filter row).
    int sectionHeight() const;
    void applyGridStyleSheet(const GridStyleSheet& sheet);
    // Sort marks and filtered columns, by logical index.
    void setSortMarks(const QHash<int, Qt::SortOrder>& marks);
    void setFilteredSections(const QSet<int>& sections);
    // The column the keyboard is in (the focused cell's, or its filter box's); -1 for none.
    void setFocusedSection(int logicalIndex);
    bool showsFilterButton(int logicalIndex) const;
    // The drop-down button's rectangle inside a section's rectangle.
    static QRect filterButtonRect(const QRect& sectionRect);

    QSize sizeHint() const override;
    // The caption as the section shows it, and the room it is drawn in inside a section.
    QString captionOf(int logicalIndex) const;
    QRect captionRect(const QRect& section, int logicalIndex) const;
    // Where a column carried from elsewhere would go: a line at a viewport x; -1 for none.
    void setInsertMark(int viewportX);
    int insertMark() const { return m_insertMark; }

signals:
    // A section was clicked for sorting (not a drag, not the drop-down button).
    void sortClicked(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void filterButtonClicked(int logicalIndex, const QPoint& globalBottomLeft);
    // A header carried out of the header row: where the pointer is, and where it was released.
    void columnDragMoved(int logicalIndex, const QPoint& globalPos);
    void columnDropped(int logicalIndex, const QPoint& globalPos);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startColumnDrag(QMouseEvent* event);
    QRect captionAndMarkRect(const QRect& section, int logicalIndex) const;
    void setHoveredSection(int logicalIndex);
    void paintFilterButton(QPainter* painter, const QRect& section, int logicalIndex) const;

    int m_filterRowHeight = 0;
    QColor m_background;
    QColor m_text;
    QColor m_filteredArrow;
    QColor m_insertMarkColor;
    int m_insertMark = -1;
    QFont m_font;
    QHash<int, Qt::SortOrder> m_sortMarks;
    QSet<int> m_filtered;
    int m_hoveredSection = -1;
    int m_focusedSection = -1;
    int m_pressedSection = -1;
    QPoint m_pressPos;
    bool m_swallowRelease = false;
    bool m_suppressClick = false;
    int m_draggedSection = -1;
    std::unique_ptr<ColumnDrag> m_drag;
};

} // namespace grid
