#pragma once

#include <QApplication>

namespace platform {

// The application object. An exception that escapes an event handler is caught here and shown by
// the top-level error display; the program goes on. Handlers connected through guarded() never
// let one get this far, so this is the last safety net rather than the usual path.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
