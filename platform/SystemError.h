#pragma once

#include <QString>

namespace platform {

// The system's own description of the error of the platform call just made: on Windows the text
// for GetLastError() (a file open in another program is a sharing violation, not "Access is
// denied"), elsewhere the C library's text for errno. Call it before any other platform call.
QString lastSystemErrorText();

} // namespace platform
