#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>
#include <stdexcept>

// The syntax of the deployment settings file, read by hand: QSettings' own INI parsing changes
// values (it drops backslashes, joins a value split at commas, reads "@ByteArray(...)" as data),
// and a password must reach the server exactly as written.
//
// The file is UTF-8 text of lines (LF or CRLF; a byte-order mark at the start is skipped):
//   [section]          names the section of the lines below it
//   key=value          a value, taken as written, except that the blanks around it and an
//                      inline comment from ";" to the end of the line are not part of it
//   key="value"        double quotes keep blanks and ";" in a value; \" inside stands for "
//   ; comment, # comment, and blank lines
// Sections and keys match without regard to letter case; a key given twice keeps its last value.
class SettingsFileSyntax {
public:
    // A line that follows none of the forms above or holds a NUL character, or text that is not
    // UTF-8. The description never repeats the line, which may hold the password.
    class Error : public std::runtime_error {
    public:
        Error(int line, const QString& description);
        int line() const { return m_line; }
        const QString& description() const { return m_description; }

    private:
        int m_line;
        QString m_description;
    };

    // Throws Error.
    static SettingsFileSyntax parse(const QByteArray& bytes);

    std::optional<QString> value(const QString& section, const QString& key) const;

private:
    QMap<QString, QString> m_values; // "section/key" in lower case -> value
};
