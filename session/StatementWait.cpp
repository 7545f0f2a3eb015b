/*
 * Runs a sign-in statement and holds the caller in a nested event loop until the statement's
 * runEnded signal arrives, then turns a cancelled or failed outcome into an exception; stop()
 * cancels whichever statement is remembered in m_query at that moment. AttemptInProgress is a
 * scope guard: its constructor disables the given controls, shows the wait cursor and marks the
 * window busy, and its destructor undoes each step for the widgets that still exist and puts the
 * focus back.
 */
#include "session/StatementWait.h"

#include "db/PgError.h"
#include "db/PgQuery.h"
#include "platform/WindowAccessibility.h"

#include <QEventLoop>
#include <QWidget>

#include <optional>

void StatementWait::openAndWait(db::PgQuery& query)
{
    using Outcome = db::PgQuery::RunOutcome;
    QEventLoop loop;
    std::optional<Outcome> outcome;
    QString message;
    QObject::connect(&query, &db::PgQuery::runEnded, &loop,
                     [&](Outcome ended, const QString& text) {
                         outcome = ended;
                         message = text;
                         loop.quit();
                     });
    query.start();
    m_query = &query;
    // runEnded may already have fired during start(); testing outcome first keeps the loop from
    // waiting for a signal that has already come.
    if (!outcome)
        loop.exec();
    m_query.clear();
    if (outcome == Outcome::Cancelled)
        throw SignInStopped();
    if (outcome == Outcome::Failed)
        throw db::PgError(message);
}

void StatementWait::stop()
{
    if (m_query)
        m_query->cancel();
}

AttemptInProgress::AttemptInProgress(QWidget* dialog, const QList<QWidget*>& controls)
    : m_dialog(dialog),
      m_focus(dialog->focusWidget())
{
    for (QWidget* control : controls) {
        m_controls.append(control);
        control->setEnabled(false);
    }
    dialog->setCursor(Qt::WaitCursor);
    // The wait cursor and the greyed controls are only seen: a screen reader learns of the wait
    // from the window's busy state.
    platform::setWindowBusy(dialog, true);
}

AttemptInProgress::~AttemptInProgress()
{
    for (const QPointer<QWidget>& control : m_controls)
        if (control)
            control->setEnabled(true);
    if (m_dialog) {
        m_dialog->unsetCursor();
        platform::setWindowBusy(m_dialog, false);
    }
    if (m_focus)
        m_focus->setFocus();
}
