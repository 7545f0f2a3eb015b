#include "platform/Application.h"

#include "platform/ErrorDisplay.h"

#include <QFont>

#include <clocale>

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
    // Qt sets the C library's locale from the environment; numbers that libraries print or read
    // with printf and strtod (workbook cells among them) must keep the "." whatever the user's
    // regional settings. Qt's own formatting follows QLocale and is not affected.
    std::setlocale(LC_NUMERIC, "C");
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
