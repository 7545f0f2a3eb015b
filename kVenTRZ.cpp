// kVenTRZ: payroll reports of one company, signed in through the central directory database.
#include "app/ProgramObjects.h"
#include "platform/Application.h"
#include "platform/ApplicationName.h"
#include "platform/CrashDumps.h"

#include <QIcon>

int main(int argc, char* argv[])
{
    // Before anything is read: a crash must not leave the passwords behind in a core file.
    platform::keepMemoryOutOfCrashDumps();
    platform::Application application(argc, argv);
    // Every window's icon in the title bar and the task switcher (packaging/kventrz.qrc).
    QIcon icon(QStringLiteral(":/kventrz/kventrz-256.png"));
    icon.addFile(QStringLiteral(":/kventrz/kventrz-48.png"));
    QApplication::setWindowIcon(icon);
    // The identity under which the access checks admit the program, and the title of every
    // error box, come from the executable's own file name.
    platform::setApplicationName(
        platform::applicationNameFromPath(QCoreApplication::applicationFilePath()));
    return runProgram();
}
