#pragma once

#include <QList>
#include <QPointer>

#include <exception>

class QWidget;
namespace db {
class PgQuery;
}

// The user closed the dialog while the sign-in waited on a server: the attempt ends without a
// message.
class SignInStopped : public std::exception {
public:
    const char* what() const noexcept override { return "sign-in stopped"; }
};

// Waits for the sign-in's statements, which run on a worker thread, in a local event loop: the
// dialog keeps repainting meanwhile, and stop() ends the wait at once.
class StatementWait {
public:
    // Opens the statement (re-runs it when open) and returns when its rows are in. A failure
    // throws the statement's error as open() would; a stop throws SignInStopped.
    void openAndWait(db::PgQuery& query);
    // Cancels the statement being waited for, if any (the server is asked to stop it).
    void stop();
    bool waiting() const { return !m_query.isNull(); }

private:
    QPointer<db::PgQuery> m_query;
};

// For the time of an attempt: the dialog's boxes and button disabled, the wait cursor over the
// dialog only and the dialog busy to assistive technology; afterwards all enabled again and the
// focus back where it was.
class AttemptInProgress {
public:
    AttemptInProgress(QWidget* dialog, const QList<QWidget*>& controls);
    ~AttemptInProgress();
    AttemptInProgress(const AttemptInProgress&) = delete;
    AttemptInProgress& operator=(const AttemptInProgress&) = delete;

private:
    QPointer<QWidget> m_dialog;
    QList<QPointer<QWidget>> m_controls;
    QPointer<QWidget> m_focus;
};
