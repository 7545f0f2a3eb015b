#pragma once

class QWidget;

namespace platform {

// Screen readers learn what a window is from its accessible role. Qt exposes a top-level plain
// QWidget, and a QDialog, with the generic client role, which AT-SPI reads out as a "filler":
// the reader cannot say that a window or a dialog has opened. This installs, once on the
// application, an accessible-interface factory that gives such windows the window or dialog role
// (their name stays their title) and a busy state that setWindowBusy() drives. Call it once the
// application object exists; later calls do nothing. Windows with an interface of their own
// (menus, message boxes, pop-ups) keep Qt's.
void exposeWindowsByRole();

// Marks a window busy while it waits on work it cannot hurry (a reader says so instead of
// leaving the user to wonder why the controls went grey), and announces the change.
void setWindowBusy(QWidget* window, bool busy);
bool windowBusy(const QWidget* window);

} // namespace platform
