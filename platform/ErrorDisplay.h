#pragma once

#include <QString>

#include <exception>
#include <functional>

namespace platform {

// The message as the error box shows it: a full stop is appended when the last character's code
// is greater than that of "." (so a message ending in a letter, digit or quote-less word gets one,
// while one ending in a space, a quote or a full stop does not).
QString withFullStop(const QString& message);

// Shows a raised error to the user: an error box titled with the application name, the message
// with the full-stop rule, one OK button. Tests replace the display with a recorder.
void showError(const QString& message);
void showException(const std::exception& error);

using ErrorDisplay = std::function<void(const QString& title, const QString& shownText)>;
// Installs another display; returns the previous one. An empty function restores the message box.
ErrorDisplay setErrorDisplay(ErrorDisplay display);

// Runs a handler the way the message loop runs one: an error escaping it is shown by the
// top-level display, and the program goes on.
template <class Handler> void runHandler(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        showException(error);
    }
}

// Wraps a handler for connect(): `connect(button, &QPushButton::clicked, this, guarded([this]
// {...}))`.
template <class Handler> auto guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&...) mutable { runHandler(handler); };
}

} // namespace platform
