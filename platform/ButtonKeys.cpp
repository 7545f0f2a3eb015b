/*
 * An application-wide event filter turns a plain Enter on a focused, enabled push button that is
 * not auto-default into a click, as Space already does. enterPressesFocusedButtons installs the
 * filter and marks the application with a dynamic property, so repeated calls add no second
 * filter.
 */
#include "platform/ButtonKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace platform {

namespace {

bool isEnter(const QKeyEvent& key)
{
    const bool enterKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, so that bit is masked out; Shift+Enter or Ctrl+Enter is
    // left to the button.
    const Qt::KeyboardModifiers others = key.modifiers() & ~Qt::KeypadModifier;
    return enterKey && others == Qt::NoModifier;
}

class EnterPressesButton : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        // An auto-default button (in a dialog) already takes Enter itself.
        if (!button || button->autoDefault() || !button->isEnabled()
            || !isEnter(*static_cast<QKeyEvent*>(event)))
            return false;
        // A held Enter is consumed on each repeat but clicks only once, on the first press.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void enterPressesFocusedButtons()
{
    QCoreApplication* application = QCoreApplication::instance();
    const char* const installed = "kvEnterPressesFocusedButtons";
    if (!application || application->property(installed).toBool())
        return;
    application->installEventFilter(new EnterPressesButton(application));
    application->setProperty(installed, true);
}

} // namespace platform
