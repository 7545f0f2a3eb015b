#pragma once

#include <QString>

namespace platform {

// The system's own description of the error of the platform call just made: on Windows the text
// for GetLastError() (a file open in another program is a sharing violation, not "Access is
// denied"), elsewhere the C library's text for errno. Call it before any other platform call.
QString lastSystemErrorText();

// What our own checks find wrong with a file before the system is asked to open it.
enum class FileCondition {
    Folder,   // a folder stands where a file is expected
    TooLarge, // larger than the reader takes
    ReadOnly, // marked read-only, so not to be replaced
};

// The condition described as the system describes it. A file that may not be written reads as
// the system's own refusal ("Access is denied." on Windows). A folder and a file too large read as
// the C runtime describes them ("Is a directory", "File too large") on every platform: Windows has
// no description of its own for these that reads right for a file being read, and some of its
// versions (and wine) have none at all.
QString fileConditionText(FileCondition condition);

#ifdef Q_OS_WIN
// Windows' own description of a Windows error code (FormatMessageW), without the line break it
// ends with.
QString windowsErrorText(unsigned long code);
#endif

} // namespace platform
