#include "platform/ErrorDisplay.h"

#include "platform/ApplicationName.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

namespace {

void showMessageBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("errorMessageBox"));
    // Messages carry texts from users, files and servers: shown exactly as they read, never as
    // markup (which would draw links and load images named in the text).
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

ErrorDisplay& currentDisplay()
{
    static ErrorDisplay display;
    return display;
}

} // namespace

QString withFullStop(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void showError(const QString& message)
{
    const QString title = applicationName();
    const QString text = withFullStop(message);
    if (currentDisplay())
        currentDisplay()(title, text);
    else
        showMessageBox(title, text);
}

void showException(const std::exception& error)
{
    showError(QString::fromUtf8(error.what()));
}

ErrorDisplay setErrorDisplay(ErrorDisplay display)
{
    ErrorDisplay previous = std::move(currentDisplay());
    currentDisplay() = std::move(display);
    return previous;
}

} // namespace platform
