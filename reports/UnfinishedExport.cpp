/*
 * Handles closing while a workbook export is unfinished. One function asks the user whether to
 * finish or stop the export. The other decides whether the program may end at once: when some
 * export has not settled, it returns false and calls endLater once, after the last of them
 * settles, so the caller must hold off its close until then.
 */
#include "reports/UnfinishedExport.h"

#include "platform/ApplicationName.h"
#include "reports/WorkbookExport.h"

#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <memory>

UnfinishedExportChoice askAboutUnfinishedExport(QWidget* parent, ClosingWhat closing)
{
    const QString what =
        closing == ClosingWhat::Window ? QStringLiteral("Fereastra") : QStringLiteral("Programul");
    QMessageBox box(QMessageBox::Question, platform::applicationName(),
                    QStringLiteral("Exportul in Excel nu s-a terminat."), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("unfinishedExportQuestion"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(
        what
        + QStringLiteral(" se inchide cand se termina exportul. Daca il opriti, fisierul nu se "
                         "scrie, iar cel vechi ramane cum era."));
    QPushButton* finish =
        box.addButton(QStringLiteral("Termina exportul"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Opreste exportul"), QMessageBox::DestructiveRole);
    box.setDefaultButton(finish);
    // Esc, and closing the box itself, count as the finish button, so stopping takes a deliberate
    // click on the destructive button.
    box.setEscapeButton(finish);
    box.exec();
    // Any answer other than finish can only be the stop button.
    return box.clickedButton() == finish ? UnfinishedExportChoice::Finish
                                         : UnfinishedExportChoice::Stop;
}

bool mayEndProgram(QWidget* mainWindow, const QList<WorkbookExport*>& exports,
                   const std::function<void()>& endLater)
{
    const bool running = std::any_of(exports.begin(), exports.end(),
                                     [](const WorkbookExport* e) { return e->isRunning(); });
    // The question is asked once for all the exports, and a stop answer cancels every listed
    // export, not only those still running.
    if (running
        && askAboutUnfinishedExport(mainWindow, ClosingWhat::Program)
               == UnfinishedExportChoice::Stop)
        for (WorkbookExport* e : exports)
            e->cancel();
    // Also an export stopped a moment ago: its worker may still be packing the file it then
    // removes, and the program waits for that in view rather than after its windows have gone.
    QList<WorkbookExport*> pending;
    for (WorkbookExport* e : exports)
        if (!e->isSettled())
            pending.append(e);
    if (pending.isEmpty())
        return true;
    // Shared counter: each pending export's callback decrements it, and the one that brings it to
    // zero calls endLater. With two pending exports, endLater runs once, after the second settles.
    auto left = std::make_shared<qsizetype>(pending.size());
    for (WorkbookExport* e : pending)
        e->whenSettled([left, endLater] {
            if (--*left == 0)
                endLater();
        });
    return false;
}
