#pragma once

#include "grid/style/GridStyleSheet.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace grid {

class ColumnDrag;

// The box above the headers. Empty, it shows "Drag a column header here to group by that
// column"; with grouping it shows one button per group level, in level order, marked with the
// level's order. A click on a level's button (or Space) reverses that level's order, as a click
// on a header does for a column; a level's button dragged to another place in the box moves the
// level there, and dragged anywhere else (back onto the headers, or away) removes the grouping,
// as Delete on the focused button does. Headers dropped on the box are taken by the grid, which
// asks levelAt() where they go.
class GroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupByBox(QWidget* parent = nullptr);
    ~GroupByBox() override;

    void setLevels(const QStringList& fields, const QList<Qt::SortOrder>& orders);
    const QStringList& levels() const { return m_levels; }
    // One button per level, in level order.
    const QList<QToolButton*>& levelButtons() const { return m_chips; }
    void applyGridStyleSheet(const GridStyleSheet& sheet);
    QString placeholderText() const;

    // The level a drop at x (in this widget) would take.
    int levelAt(int x) const;
    // The level a drop at a global position would take, or -1 when it lies outside the box.
    int levelAtGlobal(const QPoint& globalPos) const;
    // Marks where a carried column would go (-1: nowhere).
    void showDropLevel(int level);

signals:
    void orderReversed(int level);
    void levelMoved(int from, int to);
    void levelRemoved(int level);
    // A right click on the box, or the Menu key or Shift+F10 on a level's button.
    void menuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void describe(int level);
    bool levelButtonMouse(int level, QToolButton* chip, QEvent* event);
    void dropLevel(int level, const QPoint& globalPos);

    QStringList m_levels;
    QList<Qt::SortOrder> m_orders;
    QLabel* m_placeholder = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QList<QToolButton*> m_chips;
    QColor m_background;
    QColor m_chipBackground;
    QColor m_chipText;
    QColor m_chipBorder;
    QFont m_chipFont;
    int m_dropLevel = -1;
    // A level's button being pressed or carried.
    int m_pressedLevel = -1;
    QPoint m_pressPos;
    std::unique_ptr<ColumnDrag> m_drag;
};

} // namespace grid
