#include "platform/Application.h"

#include "platform/ErrorDisplay.h"

#include <QFont>

namespace platform {

namespace {

// The windows are designed in Windows fonts. Where those are missing, fonts with the same
// metrics keep captions from being clipped (Liberation Sans is metric-compatible with Arial, close
// to Tahoma and Segoe UI at these sizes); the nearest other sans font follows.
void substituteMissingWindowsFonts()
{
    const QStringList replacements{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                   QStringLiteral("DejaVu Sans")};
    for (const char* family : {"Segoe UI", "Tahoma", "MS Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(family), replacements);
}

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    substituteMissingWindowsFonts();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        showException(error);
    }
    return false;
}

} // namespace platform
