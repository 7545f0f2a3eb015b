#include "app/u_fMenuSalTRZ.h"

#include "platform/Anchors.h"
#include "platform/ErrorDisplay.h"
#include "reports/UnfinishedExport.h"
#include "reports/WorkbookExport.h"
#include "session/u_dmCon.h"
#include "session/u_frmLogin.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>

TfMenuSalTRZ::TfMenuSalTRZ(QWidget* parent) : QWidget(parent)
{
    setupUi(this);

    // The menu panel fills the window when shown; while it is hidden the sign-in panel stays at
    // the top.
    mainLayout->setStretchFactor(PanelMenu, 1);
    mainLayout->addStretch(0);

    // Auto-sized labels, the version label kept at its distance from the right edge. Both panels
    // are laid out at the window's width before the anchors take their measures.
    for (QLabel* label : {Label1, Label2, LabelUser})
        label->adjustSize();
    PanelLogin->setGeometry(0, 0, width(), 49);
    PanelMenu->setGeometry(0, 49, width(), height() - 49);
    for (QLabel* label : {Label1, Label2}) {
        label->move(237 + 130 - label->width(), label->y());
        platform::anchor(label, Qt::TopEdge | Qt::RightEdge);
    }
    // A font wider than the designed one must not clip the report buttons' captions; the two
    // buttons stay as wide as each other.
    const int buttonWidth =
        std::max({Button1->width(), Button1->sizeHint().width(), Button2->sizeHint().width()});
    for (QPushButton* button : {Button1, Button2})
        button->resize(buttonWidth, button->height());
    // The database name wraps within the room left of the version label.
    LabelDataBase->setFixedWidth(225);
    // The database and user names come from the directory and the user: shown as they read,
    // never as markup.
    for (QLabel* label : {LabelDataBase, LabelUser})
        label->setTextFormat(Qt::PlainText);

    connect(ButtonLogin, &QPushButton::clicked, this,
            platform::guarded([this] { ButtonLoginClick(); }));
    connect(Button1, &QPushButton::clicked, this, platform::guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, platform::guarded([this] { Button2Click(); }));
    FormCreate();
}

TfMenuSalTRZ::~TfMenuSalTRZ() = default;

void TfMenuSalTRZ::setReportWindows(QWidget* analizaStat, QWidget* anRemunerareSalariati)
{
    fAnalizaStat = analizaStat;
    fAnRemunerareSalariati = anRemunerareSalariati;
}

void TfMenuSalTRZ::FormCreate()
{
    PanelMenu->hide();
}

void TfMenuSalTRZ::ButtonLoginClick()
{
    if (frmLogin->exec() != QDialog::Accepted)
        return;
    PanelLogin->hide();
    PanelMenu->show();
    LabelDataBase->setText(dmCon->glDataBase);
    LabelDataBase->adjustSize();
    LabelUser->setText(QStringLiteral("User ") + dmCon->glUser);
    LabelUser->adjustSize();
    Button1->setFocus();
}

void TfMenuSalTRZ::Button1Click()
{
    showOwnedWindow(fAnalizaStat);
}

void TfMenuSalTRZ::Button2Click()
{
    showOwnedWindow(fAnRemunerareSalariati);
}

void TfMenuSalTRZ::closeEvent(QCloseEvent* event)
{
    // A workbook being written is not dropped unasked; the program ends once it is settled.
    QList<WorkbookExport*> exports;
    for (QWidget* window : {fAnalizaStat, fAnRemunerareSalariati})
        if (auto* writer = window ? window->findChild<WorkbookExport*>() : nullptr)
            exports.append(writer);
    if (!mayEndProgram(this, exports, [this] { close(); })) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

void showOwnedWindow(QWidget* window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
