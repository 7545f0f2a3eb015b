#pragma once

#include <functional>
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

// Makes the program's objects; a test may hand in its own way of making them.
using ProgramObjectsFactory = std::function<std::unique_ptr<ProgramObjects>()>;

// Creates the program's objects, shows the main window and runs the message loop until the main
// window is closed; returns the loop's exit code. A failure while the objects are created is
// fatal: it is shown by the top-level error display and the result is 1, the main window never
// shown.
int runProgram(const ProgramObjectsFactory& create = [] {
    return std::make_unique<ProgramObjects>();
});
