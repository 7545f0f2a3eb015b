/*
 * Builds the program's windows and data module, links them to the main window, and runs the event
 * loop. The constructor sets platform-wide behaviour first. It then creates the main window, which
 * becomes the parent of the login dialog and both report windows, and hands it every other object.
 * runProgram makes the objects through a factory, shows the main window and keeps the objects
 * alive while the loop runs.
 */
#include "app/ProgramObjects.h"

#include "app/u_fMenuSalTRZ.h"
#include "platform/ButtonKeys.h"
#include "platform/ErrorDisplay.h"
#include "platform/FreedMemory.h"
#include "platform/WindowAccessibility.h"
#include "reports/u_fAnRemunerareSalariati.h"
#include "reports/u_fAnalizaStat.h"
#include "session/u_dmCon.h"
#include "session/u_frmLogin.h"

#include <QApplication>

#include <exception>

ProgramObjects::ProgramObjects()
{
    platform::enterPressesFocusedButtons();
    platform::exposeWindowsByRole();
    platform::returnLargeFreedBlocks();
    fMenuSalTRZ = std::make_unique<TfMenuSalTRZ>();
    // The main window must exist first, because it is passed as the parent of the dialog and of
    // both report windows.
    frmLogin = new TfrmLogin(fMenuSalTRZ.get());
    dmCon = std::make_unique<TdmCon>();
    frmLogin->bindDataModule(dmCon.get());
    fAnalizaStat = new TfAnalizaStat(fMenuSalTRZ.get(), dmCon.get());
    fAnRemunerareSalariati = new TfAnRemunerareSalariati(fMenuSalTRZ.get(), dmCon.get());

    fMenuSalTRZ->setLoginDialog(frmLogin);
    fMenuSalTRZ->setDataModule(dmCon.get());
    fMenuSalTRZ->setReportWindows(fAnalizaStat, fAnRemunerareSalariati);
}

ProgramObjects::~ProgramObjects()
{
    // The main window and the windows it owns are torn down before the data module they were
    // given.
    fMenuSalTRZ.reset();
    dmCon.reset();
}

int runProgram(const ProgramObjectsFactory& create)
{
    // Declared outside the try so that the objects outlive QApplication::exec.
    std::unique_ptr<ProgramObjects> objects;
    try {
        objects = create();
    } catch (const std::exception& error) {
        // Without its windows the program cannot run: report and end.
        platform::showException(error);
        return 1;
    }
    objects->fMenuSalTRZ->show();
    return QApplication::exec();
}
