#include "WindowPress.h"

#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <sys/resource.h>

namespace bench {

namespace {

// Counts the paint events a widget receives (the count rises as the event is delivered; the
// paint is done once the event loop call that delivered it returns).
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    QWidget* m_widget;
    int m_count = 0;
};

void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

} // namespace

PressTiming pressAndWaitForPaint(QPushButton& button, grid::GridView& grid)
{
    settle();
    QWidget* viewport = grid.tableView()->viewport();
    const PaintCounter paints(viewport);
    double resetAt = -1;
    const Stopwatch watch(RUSAGE_SELF);
    // The last reset of the press is the new table's (a history load first empties the grid).
    const QMetaObject::Connection resetWatch =
        QObject::connect(grid.model(), &QAbstractItemModel::modelAboutToBeReset,
                         [&] { resetAt = watch.wallSeconds(); });

    button.click();
    const double handlerDone = watch.wallSeconds();
    const int paintsBefore = paints.count();
    PressTiming timing;
    while (paints.count() == paintsBefore && watch.wallSeconds() < handlerDone + 10)
        QCoreApplication::processEvents();
    if (paints.count() == paintsBefore) {
        viewport->repaint();
        timing.forcedRepaint = true;
    }
    timing.total = watch.elapsed();
    QObject::disconnect(resetWatch);

    timing.fetch = resetAt < 0 ? handlerDone : resetAt;
    timing.grid = handlerDone - timing.fetch;
    timing.paint = timing.total.wall - handlerDone;
    return timing;
}

} // namespace bench
