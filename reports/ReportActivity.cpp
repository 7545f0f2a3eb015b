#include "reports/ReportActivity.h"

#include "grid/view/GridWidget.h"

#include <QEvent>
#include <QWidget>

ReportActivity::ReportActivity(QWidget* window, grid::GridWidget* grid,
                               const QList<QWidget*>& controls)
    : QObject(window),
      m_window(window),
      m_grid(grid)
{
    setObjectName(QStringLiteral("reportActivity"));
    for (QWidget* control : controls)
        m_controls.append(control);
    window->installEventFilter(this);
}

bool ReportActivity::begin(std::function<void()> stopWork)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_stopWork = std::move(stopWork);
    m_focusBefore = m_window->focusWidget();
    // A control being disabled hands its focus on to the next one in the tab order (the
    // last-file link, say), where the user's next Enter would act on something else: the window
    // keeps the focus meanwhile, and gives it back when the work ends.
    if (m_focusBefore && m_controls.contains(m_focusBefore.data()))
        m_window->setFocus(Qt::OtherFocusReason);
    setControlsEnabled(false);
    m_focusWhileBusy = m_window->focusWidget();
    m_window->setCursor(Qt::WaitCursor);
    return true;
}

void ReportActivity::end()
{
    if (!m_busy)
        return;
    m_busy = false;
    m_stopWork = nullptr;
    setControlsEnabled(true);
    m_window->unsetCursor();
    if (m_focusBefore && m_focusBefore != m_focusWhileBusy
        && m_window->focusWidget() == m_focusWhileBusy)
        m_focusBefore->setFocus();
    emit idle();
}

void ReportActivity::stop()
{
    if (m_busy && m_stopWork) {
        // The stop ends the work, which calls end(); the copy outlives that.
        const std::function<void()> stopWork = m_stopWork;
        stopWork();
    }
}

bool ReportActivity::eventFilter(QObject* watched, QEvent* event)
{
    // Closing a report window only hides it; work it was doing is no longer wanted.
    if (watched == m_window && event->type() == QEvent::Close)
        stop();
    return false;
}

void ReportActivity::setControlsEnabled(bool enabled)
{
    for (const QPointer<QWidget>& control : m_controls)
        if (control)
            control->setEnabled(enabled);
    m_grid->setRefreshEnabled(enabled);
}
