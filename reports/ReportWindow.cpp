#include "reports/ReportWindow.h"

#include <QFileDialog>

QFileDialog* createSaveDialog(QWidget* window)
{
    auto* dialog = new QFileDialog(window);
    dialog->setObjectName(QStringLiteral("SaveDialog1"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    return dialog;
}
