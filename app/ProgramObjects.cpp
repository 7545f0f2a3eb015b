#include "app/ProgramObjects.h"

#include "app/u_fMenuSalTRZ.h"
#include "reports/u_fAnRemunerareSalariati.h"
#include "reports/u_fAnalizaStat.h"
#include "session/u_dmCon.h"
#include "session/u_frmLogin.h"

ProgramObjects::ProgramObjects()
{
    fMenuSalTRZ = std::make_unique<TfMenuSalTRZ>();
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
    fMenuSalTRZ.reset();
    dmCon.reset();
}
