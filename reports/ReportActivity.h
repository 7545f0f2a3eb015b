#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
namespace grid {
class GridWidget;
}

// What a report window is busy with: a load or an export, one at a time. While it is busy the
// window's own controls that would start other work (its buttons, date boxes and the grid's
// Refresh) are disabled and the wait cursor shows over that window only; the rest of the program
// stays as usable as ever. Closing the window stops a load (an export asks first: see
// WorkbookExport).
class ReportActivity : public QObject {
    Q_OBJECT
public:
    ReportActivity(QWidget* window, grid::GridWidget* grid, const QList<QWidget*>& controls);

    // Marks the window busy with work that stopWork stops; false (and nothing changes) when it is
    // busy already.
    bool begin(std::function<void()> stopWork);
    // The work has ended, however it ended.
    void end();
    bool busy() const { return m_busy; }
    // Stops the work under way, if any (the window closed, the program ending).
    void stop();

signals:
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setControlsEnabled(bool enabled);

    QWidget* m_window;
    grid::GridWidget* m_grid;
    QList<QPointer<QWidget>> m_controls;
    std::function<void()> m_stopWork;
    bool m_busy = false;
    // A disabled control loses the focus; it gets it back unless the user has moved it meanwhile.
    QPointer<QWidget> m_focusBefore;
    QPointer<QWidget> m_focusWhileBusy;
};
