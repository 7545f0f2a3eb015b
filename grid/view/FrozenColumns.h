#pragma once

#include <QObject>

#include <functional>

class QHeaderView;
class QWidget;

namespace grid {

// Keeps the first columns of a table view in place while the others scroll sideways. Scrolling
// hides the columns scrolled past (those right of the frozen ones), a whole column per step, so
// that everything placed by the header's sections (cells, group rows, filter editors, footer
// cells) follows without knowing about it, and the indicator column and the focused cell stay
// what they are. While it is active the view itself does not scroll sideways, and a line marks
// the frozen columns' right edge over the header and the rows.
class FrozenColumns : public QObject {
    Q_OBJECT
public:
    // widthOf gives a column's width in pixels, also while its section is hidden (a hidden
    // section reports no width).
    FrozenColumns(QHeaderView* header, std::function<int(int)> widthOf, QObject* parent = nullptr);

    // How many columns stay in place; 0 turns freezing off and shows every column again.
    void setCount(int count);
    int count() const { return m_count; }
    bool isActive() const { return m_count > 0 && m_count < columnCount(); }

    // How many of the other columns are scrolled past (hidden), clamped to what can scroll.
    int scrolled() const { return m_scrolled; }
    void setScrolled(int columns);
    // The most that can be scrolled past: from there the last column is in view.
    int maxScrolled(int viewportWidth) const;
    // Columns that fit beside the frozen ones at the present position (a page, at least 1).
    int pageColumns(int viewportWidth) const;
    // Scrolls as little as it takes to bring a column wholly into view (or to its left edge
    // when it is wider than the room beside the frozen columns).
    void reveal(int column, int viewportWidth);
    bool isScrolledPast(int column) const
    {
        return isActive() && column >= m_count && column < m_count + m_scrolled;
    }
    // Hides and shows the header's sections as the state says; needed again after the header
    // rebuilt its sections (a model reset shows them all).
    void apply();
    // The frozen columns' width in pixels.
    int frozenWidth() const;
    // While sections are being hidden or shown: the header reports them resized (to 0 and
    // back), which is no change of their widths.
    bool isApplying() const { return m_applying; }
    // The line at the frozen edge: a child of the header's view, shown while freezing is active.
    QWidget* edgeLine() const { return m_edge; }

signals:
    void scrolledChanged(int columns);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnCount() const;
    void placeEdgeLine();

    QHeaderView* m_header;
    std::function<int(int)> m_widthOf;
    int m_count = 0;
    int m_scrolled = 0;
    bool m_applying = false;
    QWidget* m_edge = nullptr;
};

} // namespace grid
