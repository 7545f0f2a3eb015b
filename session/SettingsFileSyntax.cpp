/*
 * Turns the raw bytes of the deployment settings file into a map from lower-cased "section/key" to
 * value, which value() then answers from. parse decodes the whole buffer as UTF-8 first, then
 * walks the lines in order, keeping the last [section] seen so that each key=value line is stored
 * under it. Any malformed line stops the parse with an Error carrying its 1-based line number, and
 * no partly filled result is returned.
 */
#include "session/SettingsFileSyntax.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

bool isBlank(QChar ch)
{
    // Only space and tab count as blanks, so a form feed or a non-breaking space stays part of a
    // key or value.
    return ch == u' ' || ch == u'\t';
}

QStringView withoutBlanks(QStringView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// What may follow a closing quote or "]": blanks, then nothing or a comment.
bool onlyCommentLeft(QStringView rest)
{
    rest = withoutBlanks(rest);
    return rest.isEmpty() || rest.front() == u';';
}

QString quotedValue(QStringView text, int line)
{
    QString value;
    // Starts at 1 to skip the opening quote, which valueOf has already checked. Example: "a\"b" ;
    // c yields a"b, because the \" pair becomes one quote, the next quote closes the value and " ;
    // c" passes as a comment.
    for (qsizetype i = 1; i < text.size(); ++i) {
        // A backslash not followed by a quote is kept as written, so a value such as C:\certs
        // passes through unchanged.
        if (text[i] == u'\\' && i + 1 < text.size() && text[i + 1] == u'"') {
            value += u'"';
            ++i;
        } else if (text[i] == u'"') {
            if (!onlyCommentLeft(text.mid(i + 1)))
                throw SettingsFileSyntax::Error(
                    line, QStringLiteral("dupa ghilimelele de inchidere urmeaza alt text"));
            return value;
        } else {
            value += text[i];
        }
    }
    throw SettingsFileSyntax::Error(line, QStringLiteral("ghilimelele valorii nu sunt inchise"));
}

QString valueOf(QStringView text, int line)
{
    text = withoutBlanks(text);
    if (text.startsWith(u'"'))
        return quotedValue(text, line);
    // In an unquoted value the first ';' starts the comment, so a=x;y stores x; a value holding
    // ';' must be quoted.
    const qsizetype comment = text.indexOf(u';');
    return withoutBlanks(comment < 0 ? text : text.left(comment)).toString();
}

QString keyOf(const QString& section, QStringView key)
{
    // Section and key are joined with '/' and lower-cased together, which makes lookups
    // case-insensitive; a key above any [section] line is stored as "/key".
    return (section + u'/' + key.toString()).toLower();
}

QString decodedText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        throw SettingsFileSyntax::Error(0, QStringLiteral("textul nu este scris in UTF-8"));
    // The byte-order mark decodes to U+FEFF; left in place, a first line such as [server] would
    // not start with '['.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

SettingsFileSyntax::Error::Error(int line, const QString& description)
    : std::runtime_error(description.toStdString()),
      m_line(line),
      m_description(description)
{
}

SettingsFileSyntax SettingsFileSyntax::parse(const QByteArray& bytes)
{
    SettingsFileSyntax settings;
    QString section;
    const QStringList lines = decodedText(bytes).split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int line = int(index) + 1;
        QStringView text = lines[index];
        if (text.endsWith(u'\r'))
            text.chop(1);
        // A value reaches the server as a C string, which ends at a NUL: the password would be
        // cut there without a word. No editor writes one; it comes from a damaged file.
        if (text.contains(QChar(u'\0')))
            throw Error(line, QStringLiteral("linia contine un caracter nul, care nu este permis"));
        const QStringView content = withoutBlanks(text);
        if (content.isEmpty() || content.front() == u';' || content.front() == u'#')
            continue;
        if (content.front() == u'[') {
            const qsizetype close = content.indexOf(u']');
            if (close < 0 || !onlyCommentLeft(content.mid(close + 1)))
                throw Error(line, QStringLiteral("sectiunea nu este de forma [nume]"));
            section = withoutBlanks(content.mid(1, close - 1)).toString();
            continue;
        }
        const qsizetype equals = content.indexOf(u'=');
        if (equals <= 0 || withoutBlanks(content.left(equals)).isEmpty())
            throw Error(line, QStringLiteral("linia nu este de forma cheie=valoare"));
        // insert replaces an earlier entry with the same key, which is how the last of duplicate
        // keys wins. The value is cut after the first '=' of the line, so a=b=c stores b=c.
        settings.m_values.insert(keyOf(section, withoutBlanks(content.left(equals))),
                                 valueOf(text.mid(text.indexOf(u'=') + 1), line));
    }
    return settings;
}

std::optional<QString> SettingsFileSyntax::value(const QString& section, const QString& key) const
{
    const auto found = m_values.constFind(keyOf(section, key));
    if (found == m_values.constEnd())
        return std::nullopt;
    return *found;
}
