// A test driver loaded into an unchanged program with LD_PRELOAD: it waits until the program
// shows a top-level window, reports it and the sizes of its icon on standard output, and closes
// it as a user would, so that the program ends through its own path. The program holds no code
// for being tested this way. It gives up after KV_PROBE_TIMEOUT_MS (default 30000) and makes the
// program exit with status 3.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace {
// "48x48 256x256", or "none" for a window left with no icon of the program's own.
QString iconSizes(const QIcon& icon)
{
    QStringList sizes;
    for (const QSize& size : icon.availableSizes())
        sizes << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    return icon.isNull() || sizes.isEmpty() ? QStringLiteral("none") : sizes.join(u' ');
}

QWidget* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowHandle() && widget->windowHandle()->isExposed())
            return widget;
    return nullptr;
}

void watch()
{
    const int timeoutMs = qEnvironmentVariableIsSet("KV_PROBE_TIMEOUT_MS")
                              ? qEnvironmentVariableIntValue("KV_PROBE_TIMEOUT_MS")
                              : 30000;
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, clock, timeoutMs] {
        if (QWidget* window = shownWindow()) {
            timer->stop();
            std::printf("probe: window \"%s\" shown, titled \"%s\"\n",
                        qPrintable(window->objectName()), qPrintable(window->windowTitle()));
            std::printf("probe: window icon %s\n", qPrintable(iconSizes(window->windowIcon())));
            std::fflush(stdout);
            delete clock;
            window->close();
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            std::printf("probe: no window shown within %d ms\n", timeoutMs);
            std::fflush(stdout);
            delete clock;
            QCoreApplication::exit(3);
        }
    });
    timer->start(50);
}

// Runs when the program creates its application object; the watch starts once its event loop
// runs, since a window cannot be shown before.
void startWatching()
{
    QMetaObject::invokeMethod(qApp, &watch, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startWatching)
