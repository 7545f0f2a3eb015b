/*
 * Drives a report window as a user would and times it. Each entry point first lets queued events
 * settle, then clicks a button and runs the event loop until the window's ReportActivity reports
 * idle, and where needed until a new paint arrives. PaintCounter counts paints through an event
 * filter, while UiTimerGap and Stopwatch measure responsiveness and time. The progress strip, save
 * dialog and progress dialog are found by object name, and the program exits when the window is
 * not in the state a measurement needs.
 */
#include "WindowPress.h"

#include "bench/common/UiTimerGap.h"
#include "grid/view/GridItemModel.h"
#include "grid/view/GridTableView.h"
#include "grid/view/GridWidget.h"
#include "platform/LinkLabel.h"
#include "reports/LoadProgressStrip.h"
#include "reports/ReportActivity.h"
#include "reports/u_fAnalizaStat.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace bench {

namespace {

// No row has come yet: the strip says the server is still preparing them.
bool serverStillPreparing(const LoadProgressStrip& strip)
{
    // Depends on the strip's exact wording; if the text changes, cancelWhileServerWorks exits the
    // program.
    return strip.progressText().startsWith(QStringLiteral("Serverul pregateste datele"));
}

// Counts the paint events a widget receives (the count rises as the event is delivered; the
// paint is done once the event loop call that delivered it returns).
class PaintCounter : public QObject {
public:
    // Removes its filter in the destructor, so the widget must outlive the counter.
    explicit PaintCounter(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++m_count;
        // Returning false lets the paint go through unchanged.
        return false;
    }

private:
    QWidget* m_widget;
    int m_count = 0;
};

// A fixed number of passes, because handling one event can post another (a layout, then a paint).
void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

ReportActivity& activityOf(QWidget* window)
{
    auto* activity = window->findChild<ReportActivity*>(QStringLiteral("reportActivity"));
    if (!activity) {
        std::fprintf(stderr, "the report window has no activity\n");
        std::exit(1);
    }
    return *activity;
}

// Runs the event loop (waiting, not spinning: the worker needs the processor) until the window
// is idle.
void waitUntilIdle(ReportActivity& activity)
{
    // Needed: if the activity is already idle, no idle signal will come and exec would never
    // return.
    if (!activity.busy())
        return;
    QEventLoop loop;
    QObject::connect(&activity, &ReportActivity::idle, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the widget has painted more than `before` times, at most 10 s.
bool waitForPaint(const PaintCounter& paints, int before)
{
    QElapsedTimer waited;
    waited.start();
    while (paints.count() == before && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    return paints.count() > before;
}

} // namespace

PressTiming pressAndWaitForPaint(QPushButton& button, grid::GridWidget& grid)
{
    settle();
    ReportActivity& activity = activityOf(button.window());
    QWidget* viewport = grid.tableView()->viewport();
    // Installed before the click, but waitForPaint compares against the count read after idle, so
    // only a paint that follows the load counts.
    const PaintCounter paints(viewport);
    double resetAt = -1;
    UiTimerGap gap;
    gap.start();
    const Stopwatch watch(RUSAGE_SELF);
    // Stays -1 if the model is never reset during this press.
    const QMetaObject::Connection resetWatch =
        QObject::connect(grid.model(), &QAbstractItemModel::modelAboutToBeReset,
                         [&] { resetAt = watch.wallSeconds(); });

    button.click();
    waitUntilIdle(activity);
    const double idleAt = watch.wallSeconds();
    PressTiming timing;
    if (!waitForPaint(paints, paints.count())) {
        viewport->repaint();
        timing.forcedRepaint = true;
    }
    timing.total = watch.elapsed();
    timing.longestGapMs = gap.stopMs();
    QObject::disconnect(resetWatch);

    // For example, a reset at 1.2 s, idle at 1.5 s and a total of 1.6 s give fetch 1.2, grid 0.3
    // and paint 0.1. Without a reset, fetch is the idle time and grid is 0.
    timing.fetch = resetAt < 0 ? idleAt : resetAt;
    timing.grid = idleAt - timing.fetch;
    timing.paint = timing.total.wall - idleAt;
    return timing;
}

double cancelWhileServerWorks(QPushButton& button, double afterSeconds,
                              const std::function<bool()>& serverBusy, double& serverStopped)
{
    settle();
    QWidget* window = button.window();
    ReportActivity& activity = activityOf(window);
    auto* strip = window->findChild<LoadProgressStrip*>(QStringLiteral("loadProgressStrip"));
    button.click();
    QEventLoop loop;
    // Runs an event loop rather than sleeping, so the window keeps handling the load while it
    // waits; 0.8 s becomes 800 ms.
    QTimer::singleShot(static_cast<int>(afterSeconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    // Both conditions must hold, or the Cancel would no longer interrupt the server-side work
    // being measured.
    if (!activity.busy() || !serverStillPreparing(*strip)) {
        std::fprintf(stderr,
                     "the load was no longer waiting for the server after %.2f s (%s, \"%s\")\n",
                     afterSeconds, activity.busy() ? "busy" : "idle",
                     qPrintable(strip->progressText()));
        std::exit(1);
    }
    const PaintCounter paints(window);
    const int paintsBefore = paints.count();
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    strip->cancelButton()->click();
    waitUntilIdle(activity);
    // The result is ignored; this wait gives up after at most 10 s.
    waitForPaint(paints, paintsBefore);
    const double idle = static_cast<double>(sinceCancel.nsecsElapsed()) / 1e9;
    // Polls about every 5 ms and gives up at 30 s, in which case serverStopped reads about 30 s
    // with no separate flag.
    while (serverBusy() && sinceCancel.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    serverStopped = static_cast<double>(sinceCancel.nsecsElapsed()) / 1e9;
    return idle;
}

ExportTiming exportAndWait(TfAnalizaStat& window, const QString& target)
{
    settle();
    ReportActivity& activity = activityOf(&window);
    QFileDialog* dialog = window.SaveDialog1;
    UiTimerGap gap;
    std::optional<Stopwatch> watch;
    // Queued before the click, so it runs on the first event-loop pass after it. The watch starts
    // only here, so opening the dialog is not timed.
    QTimer::singleShot(0, dialog, [&] {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
        gap.start();
        watch.emplace(RUSAGE_SELF);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window.cxButton1->click();
    waitUntilIdle(activity);
    ExportTiming timing;
    // If the queued call never ran, the total stays a default Timing.
    timing.total = watch ? watch->elapsed() : Timing{};
    timing.longestGapMs = gap.stopMs();
    // The label showing the target is the proof that the export completed.
    if (window.LabelPathSave->text() != target) {
        std::fprintf(stderr, "export: the label does not show %s\n", qPrintable(target));
        std::exit(1);
    }
    return timing;
}

namespace {

void takeScreenshot(const QString& path)
{
    // Any nonzero result, including a failure to start import, is only reported and does not stop
    // the program.
    if (QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), path})
        != 0)
        std::fprintf(stderr, "import could not write %s\n", qPrintable(path));
    else
        std::printf("screenshot: %s\n", qPrintable(path));
}

// Runs the event loop until done() holds, at most timeoutMs.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Checks done() again, so a condition first met on the last pass still counts.
    return done();
}

} // namespace

void screenDuringLoadAndExport(TfAnalizaStat& window, const QString& folder)
{
    settle();
    ReportActivity& activity = activityOf(&window);
    auto* strip = window.findChild<LoadProgressStrip*>(QStringLiteral("loadProgressStrip"));
    window.cxButton2->click();
    // Waits at most 2 minutes; if rows never start coming, no load screenshot is taken.
    if (waitFor([&] { return !serverStillPreparing(*strip); }, 120000)) {
        // A predicate that never holds makes this a plain 300 ms event-loop wait.
        waitFor([] { return false; }, 300); // the strip's next tick shows the rows
        takeScreenshot(folder + QStringLiteral("/load.png"));
    }
    waitUntilIdle(activity);

    // The directory and the exported workbook are removed when the function returns, which is
    // after the export has gone idle.
    const QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("export.xlsx"));
    QFileDialog* dialog = window.SaveDialog1;
    QTimer::singleShot(0, dialog, [&] {
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(target);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window.cxButton1->click();
    auto* progress = window.findChild<QProgressDialog*>(QStringLiteral("exportProgress"));
    // For example, a maximum of 100000 requires a value above 20000. Without the dialog, no export
    // screenshot is taken.
    if (progress && waitFor([&] { return progress->value() > progress->maximum() / 5; }, 120000))
        takeScreenshot(folder + QStringLiteral("/export.png"));
    waitUntilIdle(activity);
}

} // namespace bench
