#include "platform/DateBoxWidth.h"

#include <QDate>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>

namespace platform {

int dateBoxWidthFor(const QDateEdit& box)
{
    // Every day of a leap year passes every month name, weekday name and day number under the
    // box's format; the year's digits are as wide as any other year's.
    const QFontMetrics metrics(box.font());
    const QLocale locale = box.locale();
    const QString format = box.displayFormat();
    auto textWidth = [&](QDate date) {
        return metrics.horizontalAdvance(locale.toString(date, format));
    };
    int widest = 0;
    for (QDate day(2028, 1, 1); day.year() == 2028; day = day.addDays(1))
        widest = std::max(widest, textWidth(day));
    // The box's own size hint fits the text of its minimum date, with its frame, margins and
    // buttons: what the widest date needs beyond that text is added to it.
    return box.sizeHint().width() + std::max(0, widest - textWidth(box.minimumDate()));
}

void widenInRow(QWidget& child, int width)
{
    const int extra = width - child.width();
    if (extra <= 0)
        return;
    const QRect before = child.geometry();
    child.resize(width, child.height());
    QWidget* parent = child.parentWidget();
    if (!parent)
        return;
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = sibling->geometry();
        // A caption above the box stands on the same row: what matters is that the sibling
        // starts above the box's bottom edge and to the right of the box.
        const bool sameRows = place.top() <= before.bottom();
        if (sibling != &child && sameRows && place.left() > before.right())
            sibling->move(place.x() + extra, place.y());
    }
}

} // namespace platform
