#pragma once

#include <memory>

class TfMenuSalTRZ;
class TfrmLogin;
class TdmCon;
class TfAnalizaStat;
class TfAnRemunerareSalariati;

// Every window and the data module, created once at start-up in this order: main window, login
// dialog, data module, payroll statement window, remuneration history window. They live until
// the program ends. Creating them touches no database.
struct ProgramObjects {
    ProgramObjects();
    ~ProgramObjects();

    // Declared so that destruction runs in reverse: the windows go before the data module whose
    // connections their statements use.
    std::unique_ptr<TdmCon> dmCon;
    std::unique_ptr<TfMenuSalTRZ> fMenuSalTRZ;
    TfrmLogin* frmLogin = nullptr;                             // owned by the main window
    TfAnalizaStat* fAnalizaStat = nullptr;                     // owned by the main window
    TfAnRemunerareSalariati* fAnRemunerareSalariati = nullptr; // owned by the main window
};
