#pragma once

#include <QList>

#include <functional>

class QWidget;
class WorkbookExport;

// What the user wants done with an export still being written when its window, or the program,
// is closed: wait for the workbook, or drop it (the previous workbook stays, no partial file).
enum class UnfinishedExportChoice { Finish, Stop };
enum class ClosingWhat { Window, Program };

// Asks, in a question box over parent. Esc and Enter keep the export: nothing is lost by waiting.
UnfinishedExportChoice askAboutUnfinishedExport(QWidget* parent, ClosingWhat closing);

// Whether the program may end at once. With exports under way it asks first: finishing them
// keeps the program until each has ended (its outcome shown), stopping them until their workers
// have let go of their temporary files; either way endLater runs then, and the answer is false.
bool mayEndProgram(QWidget* mainWindow, const QList<WorkbookExport*>& exports,
                   const std::function<void()>& endLater);
