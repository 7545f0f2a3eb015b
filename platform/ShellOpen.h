#pragma once

#include <QString>

#include <functional>

namespace platform {

// Asks the desktop to open a file with its associated program, shown in a normal window. On
// Windows, where the shell answers at once, a refusal (no such file, no program for its type)
// throws FileError with the "Cannot open file" message and Windows' reason. Elsewhere the desktop
// hands the file to a helper program and its answer is not examined.
void shellOpen(const QString& path);

using ShellOpener = std::function<void(const QString& path)>;
// Installs another opener; returns the previous one. An empty function restores the desktop's.
// Tests record what would have been opened instead of starting a program.
ShellOpener setShellOpener(ShellOpener opener);

// The Windows error code for a failed ShellExecuteW (its result, 0 to 32): the shell's own
// numbers that mean something else as Windows error codes are translated (its 32 is "DLL not
// found", not a sharing violation). 0 for a result that means success.
unsigned long windowsErrorOfShellResult(long long result);

} // namespace platform
