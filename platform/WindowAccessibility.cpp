#include "platform/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

namespace platform {

namespace {

const char* const busyProperty = "kvWindowBusy";

class WindowInterface : public QAccessibleWidget {
public:
    WindowInterface(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.busy = windowBusy(widget());
        return state;
    }
};

// Qt asks each factory once for every class of the object, the most derived first. Answering
// only at Qt's generic classes leaves every class Qt knows better (a menu, a message box, a
// frame) to Qt's own interface.
QAccessibleInterface* windowInterface(const QString& className, QObject* object)
{
    if (className != QLatin1String("QWidget") && className != QLatin1String("QDialog"))
        return nullptr;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Pop-ups, tool tips and the like are not windows a reader should announce as such.
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return nullptr;
    const bool dialog = qobject_cast<QDialog*>(widget) != nullptr;
    return new WindowInterface(widget, dialog ? QAccessible::Dialog : QAccessible::Window);
}

} // namespace

void exposeWindowsByRole()
{
    QCoreApplication* application = QCoreApplication::instance();
    const char* const installed = "kvWindowsExposedByRole";
    if (!application || application->property(installed).toBool())
        return;
    // Factories installed last are asked first: this one comes after the application's own,
    // which it made when it was constructed.
    QAccessible::installFactory(windowInterface);
    application->setProperty(installed, true);
}

void setWindowBusy(QWidget* window, bool busy)
{
    if (!window || windowBusy(window) == busy)
        return;
    window->setProperty(busyProperty, busy);
    QAccessible::State changed;
    changed.busy = true;
    QAccessibleStateChangeEvent event(window, changed);
    QAccessible::updateAccessibility(&event);
}

bool windowBusy(const QWidget* window)
{
    return window && window->property(busyProperty).toBool();
}

} // namespace platform
