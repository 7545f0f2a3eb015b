#pragma once

#include "grid/view/GridStyleSheet.h"

#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace grid {

// MIME type of a column header dragged out of the header: the payload is the field name (UTF-8).
inline constexpr char columnMimeType[] = "application/x-kventrz-grid-column";

// The box above the headers. Empty, it shows "Drag a column header here to group by that
// column"; with grouping it shows one button per group level, in level order. It takes
// dropped headers (a new level at the drop position); pressing a level's button removes it.
class GroupByBox : public QWidget {
    Q_OBJECT
public:
    explicit GroupByBox(QWidget* parent = nullptr);

    void setLevels(const QStringList& fields);
    const QStringList& levels() const { return m_levels; }
    // One button per level, in level order.
    const QList<QToolButton*>& levelButtons() const { return m_chips; }
    void setStyleSheetColours(const GridStyleSheet& sheet);
    QString placeholderText() const;

    // The level a drop at x (in this widget) would take.
    int levelAt(int x) const;

signals:
    void groupDropped(const QString& field, int level);
    void removeRequested(int level);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    void paintEvent(QPaintEvent* event) override;

private:
    bool acceptsDrag(const QDropEvent* event) const;
    void rebuild();

    QStringList m_levels;
    QLabel* m_placeholder = nullptr;
    QHBoxLayout* m_layout = nullptr;
    QList<QToolButton*> m_chips;
    QColor m_background;
    QColor m_chipBackground;
    QColor m_chipText;
    QFont m_chipFont;
};

} // namespace grid
