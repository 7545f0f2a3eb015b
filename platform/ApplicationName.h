#pragma once

#include <QString>

namespace platform {

// The program's identity, derived from its executable's file name: the part after the last path
// separator, cut at the first ".", every character after the first in lower case. "kVenTRZ.exe"
// gives "kventrz", "ABC.Test.EXE" gives "Abc". Starting a renamed copy changes the identity on
// purpose: the access checks admit or refuse the program under that name.
QString applicationNameFromPath(const QString& executablePath);

// The name computed once at start-up (see setApplicationName); before that, the name derived from
// QCoreApplication::applicationFilePath().
QString applicationName();
void setApplicationName(const QString& name);

} // namespace platform
