#include "reports/ReportWindow.h"

#include "platform/Anchors.h"

#include <QFileDialog>
#include <QLabel>

#include <algorithm>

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

void layOutExportLine(QWidget* exportButton, QLabel* caption, QLabel* lastFileLabel)
{
    caption->adjustSize();
    lastFileLabel->adjustSize();
    constexpr int gap = 6;
    lastFileLabel->move(std::max(lastFileLabel->x(), caption->geometry().right() + gap),
                        lastFileLabel->y());
    for (QWidget* part :
         {exportButton, static_cast<QWidget*>(caption), static_cast<QWidget*>(lastFileLabel)})
        platform::anchor(part, Qt::LeftEdge | Qt::BottomEdge);
}
