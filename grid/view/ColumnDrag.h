#pragma once

#include <QPixmap>
#include <QPoint>

#include <memory>

class QLabel;
class QMouseEvent;

namespace grid {

// A column carried with the mouse inside one grid: a header on its way to the group-by box, or a
// group level's button on its way to another level, back onto the headers or away. The widget
// the press began on keeps the mouse while the button is held, so it hands every move and the
// release to its drag; no platform drag is involved. So the column never leaves its grid (another
// grid cannot take it), and the same code runs on every platform, the offscreen one included.
//
// A press turns into a drag once the pointer has moved the platform's drag distance; until then
// it may still be a click.
class ColumnDrag {
public:
    // image: what follows the pointer; hotSpot: where in the image the pointer holds it.
    ColumnDrag(const QPixmap& image, const QPoint& hotSpot);
    ~ColumnDrag();
    ColumnDrag(const ColumnDrag&) = delete;
    ColumnDrag& operator=(const ColumnDrag&) = delete;

    void moveTo(const QPoint& globalPos);

    // Whether a press at pressPos, with the pointer now at pos, has gone far enough to drag.
    static bool pastDragDistance(const QPoint& pressPos, const QPoint& pos);

private:
    std::unique_ptr<QLabel> m_image; // a window of its own, above everything, taking no input
    QPoint m_hotSpot;
};

} // namespace grid
