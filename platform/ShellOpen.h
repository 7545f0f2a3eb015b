#pragma once

#include <QString>

#include <functional>

namespace platform {

// Asks the desktop to open a file with its associated program. The result is deliberately not
// examined: a file that was moved, or a type without a program, simply opens nothing.
void shellOpen(const QString& path);

using ShellOpener = std::function<void(const QString& path)>;
// Installs another opener; returns the previous one. An empty function restores the desktop's.
// Tests record what would have been opened instead of starting a program.
ShellOpener setShellOpener(ShellOpener opener);

} // namespace platform
