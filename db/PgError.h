#pragma once

#include <QString>

#include <stdexcept>
#include <string>

struct pg_result;

namespace db {

// Every failure of the access layer. what() is the UTF-8 text the user sees: libpq's own
// wording for connection and server errors, our fixed texts for the declared-column checks.
class PgError : public std::runtime_error {
public:
    explicit PgError(const std::string& utf8) : std::runtime_error(utf8) { }
    explicit PgError(const QString& message) : std::runtime_error(message.toStdString()) { }

    // libpq's text as the message, without the line break libpq ends it with.
    static PgError fromLibpq(const char* message)
    {
        std::string text(message ? message : "");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return PgError(text);
    }

    // A server's error about a statement: its primary message alone, the one line a user can
    // read in a message box (libpq's full text adds a severity, and LINE and caret lines that
    // point into SQL the user never sees).
    static PgError fromResult(const pg_result* result);

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace db
