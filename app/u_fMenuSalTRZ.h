#pragma once

#include "ui_u_fMenuSalTRZ.h"

#include <QWidget>

class TdmCon;
class TfrmLogin;

// The main window: a sign-in panel with "Login" until a sign-in succeeds, then the menu panel
// naming the company database and the user, with the two report buttons.
class TfMenuSalTRZ : public QWidget, public Ui::TfMenuSalTRZ {
    Q_OBJECT

public:
    explicit TfMenuSalTRZ(QWidget* parent = nullptr);
    ~TfMenuSalTRZ() override;

    // The objects created after this window at start-up.
    void setLoginDialog(TfrmLogin* dialog) { frmLogin = dialog; }
    void setDataModule(TdmCon* dataModule) { dmCon = dataModule; }
    void setReportWindows(QWidget* analizaStat, QWidget* anRemunerareSalariati);

    void FormCreate();
    void ButtonLoginClick();
    void Button1Click();
    void Button2Click();

protected:
    // Closing the main window ends the program, also while report windows are open; an export
    // under way is finished or stopped first, as the user says.
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmLogin* frmLogin = nullptr;
    TdmCon* dmCon = nullptr;
    QWidget* fAnalizaStat = nullptr;
    QWidget* fAnRemunerareSalariati = nullptr;
};

// Shows a secondary window without waiting for it: made visible, restored if minimised and
// brought to the front. There is only ever one window of each kind.
void showOwnedWindow(QWidget* window);
