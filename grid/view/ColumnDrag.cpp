/*
 * Shows a picture of a carried column in a frameless tooltip window that follows the pointer and
 * takes no input or focus, and decides when a press has moved far enough to count as a drag.
 */
#include "grid/view/ColumnDrag.h"

#include <QApplication>
#include <QLabel>

namespace grid {

ColumnDrag::ColumnDrag(const QPixmap& image, const QPoint& hotSpot)
    : m_image(std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint
                                                    | Qt::WindowTransparentForInput
                                                    | Qt::WindowDoesNotAcceptFocus)),
      m_hotSpot(hotSpot)
{
    m_image->setAttribute(Qt::WA_ShowWithoutActivating);
    m_image->setPixmap(image);
    m_image->resize(image.deviceIndependentSize().toSize());
    m_image->setWindowOpacity(0.8);
}

ColumnDrag::~ColumnDrag() = default;

void ColumnDrag::moveTo(const QPoint& globalPos)
{
    // The window is placed so that the hot spot sits under the pointer; it first appears on the
    // first move, not when the drag is made.
    m_image->move(globalPos - m_hotSpot);
    m_image->show();
}

bool ColumnDrag::pastDragDistance(const QPoint& pressPos, const QPoint& pos)
{
    return (pos - pressPos).manhattanLength() >= QApplication::startDragDistance();
}

} // namespace grid
