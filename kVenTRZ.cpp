// kVenTRZ: payroll reports of one company, signed in through the central directory database.
#include "app/ProgramObjects.h"
#include "app/u_fMenuSalTRZ.h"
#include "platform/Application.h"
#include "platform/ApplicationName.h"
#include "platform/ErrorDisplay.h"

#include <exception>
#include <memory>

int main(int argc, char* argv[])
{
    platform::Application application(argc, argv);
    // The identity under which the access checks admit the program, and the title of every
    // error box, come from the executable's own file name.
    platform::setApplicationName(
        platform::applicationNameFromPath(QCoreApplication::applicationFilePath()));

    std::unique_ptr<ProgramObjects> objects;
    try {
        objects = std::make_unique<ProgramObjects>();
    } catch (const std::exception& error) {
        // Without its windows the program cannot run: report and end.
        platform::showException(error);
        return 1;
    }
    objects->fMenuSalTRZ->show();
    return application.exec();
}
