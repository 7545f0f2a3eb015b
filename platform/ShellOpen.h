#pragma once

#include <QString>

namespace platform {

// Asks the desktop to open a file with its associated program. The result is deliberately not
// examined: a file that was moved, or a type without a program, simply opens nothing.
void shellOpen(const QString& path);

} // namespace platform
