/*
 * Turns SQL with named parameters (:name) into PostgreSQL's positional form ($1, $2, ...) and
 * lists the names in order of first use. Rewriter makes one pass over the UTF-8 bytes. step copies
 * string literals, quoted identifiers, comments and dollar-quoted bodies unchanged, so a colon
 * inside them is never taken for a parameter. It also passes "::" casts through untouched.
 */
#include "db/NamedParameters.h"

#include <string_view>

namespace db {

namespace {

bool isIdentStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isIdentChar(char c)
{
    // Bytes of 0x80 and above count as identifier characters, so a UTF-8 letter before a "$" or
    // quote keeps it inside the identifier.
    return isIdentStart(c) || (c >= '0' && c <= '9') || c == '$'
           || static_cast<unsigned char>(c) >= 0x80;
}

// Scans SQL left to right; each skip* function returns the index just past the construct that
// starts at i.
class Rewriter {
public:
    explicit Rewriter(std::string_view sql) : m_sql(sql) { }

    PositionalSql run()
    {
        std::size_t i = 0;
        while (i < m_sql.size())
            i = step(i);
        return std::move(m_out);
    }

private:
    std::size_t step(std::size_t i)
    {
        const char c = m_sql[i];
        const char next = i + 1 < m_sql.size() ? m_sql[i + 1] : '\0';
        std::size_t end = i + 1;
        // Each case returns the end of one construct; "::" is consumed as a pair, so in "x::int"
        // the second colon cannot start a parameter.
        if (c == '\'')
            end = skipQuoted(i, '\'', isEscapeString(i));
        else if (c == '"')
            end = skipQuoted(i, '"', false);
        else if (c == '-' && next == '-')
            end = skipLineComment(i);
        else if (c == '/' && next == '*')
            end = skipBlockComment(i);
        else if (c == '$' && (i == 0 || !isIdentChar(m_sql[i - 1])))
            end = skipDollarQuoted(i);
        else if (c == ':' && next == ':')
            end = i + 2;
        else if (c == ':' && isIdentStart(next))
            return replaceParameter(i);
        m_out.text.append(m_sql.substr(i, end - i));
        return end;
    }

    // E'...' (or e'...') takes backslash escapes; a plain '...' does not (standard strings).
    bool isEscapeString(std::size_t quote) const
    {
        if (quote == 0 || (m_sql[quote - 1] != 'E' && m_sql[quote - 1] != 'e'))
            return false;
        // The E must stand alone: in "E'a\n'" it opens an escape string, but in "name'x'" the e
        // ends an identifier.
        return quote == 1 || !isIdentChar(m_sql[quote - 2]);
    }

    std::size_t skipQuoted(std::size_t i, char quote, bool backslashEscapes) const
    {
        std::size_t j = i + 1;
        while (j < m_sql.size()) {
            if (backslashEscapes && m_sql[j] == '\\') {
                // Skipping two bytes steps over an escaped quote, so \' does not close the string.
                j += 2;
            } else if (m_sql[j] == quote) {
                if (j + 1 < m_sql.size() && m_sql[j + 1] == quote)
                    j += 2; // doubled quote stands for itself
                else
                    return j + 1;
            } else {
                ++j;
            }
        }
        // An unterminated literal runs to the end of the text.
        return m_sql.size();
    }

    std::size_t skipLineComment(std::size_t i) const
    {
        const std::size_t eol = m_sql.find('\n', i);
        return eol == std::string_view::npos ? m_sql.size() : eol + 1;
    }

    std::size_t skipBlockComment(std::size_t i) const
    {
        int depth = 0;
        std::size_t j = i;
        while (j + 1 < m_sql.size()) {
            if (m_sql[j] == '/' && m_sql[j + 1] == '*') {
                ++depth;
                j += 2;
            } else if (m_sql[j] == '*' && m_sql[j + 1] == '/') {
                j += 2;
                if (--depth == 0)
                    return j;
            } else {
                ++j;
            }
        }
        return m_sql.size();
    }

    // $tag$ ... $tag$ (tag possibly empty). A "$" that does not open such a quote, as in "$1",
    // is copied as one character.
    std::size_t skipDollarQuoted(std::size_t i) const
    {
        std::size_t j = i + 1;
        if (j < m_sql.size() && isIdentStart(m_sql[j]))
            while (j < m_sql.size() && isIdentChar(m_sql[j]) && m_sql[j] != '$')
                ++j;
        // For "$1" the scan stops at '1', which is not '$', so one byte is copied; "$$" and
        // "$tag$" become delimiters.
        if (j >= m_sql.size() || m_sql[j] != '$')
            return i + 1;
        const std::string_view delimiter = m_sql.substr(i, j - i + 1);
        const std::size_t close = m_sql.find(delimiter, j + 1);
        return close == std::string_view::npos ? m_sql.size() : close + delimiter.size();
    }

    std::size_t replaceParameter(std::size_t colon)
    {
        std::size_t j = colon + 1;
        // A name takes letters, digits and underscores only, so ":a$" yields the name "a".
        while (j < m_sql.size() && (isIdentStart(m_sql[j]) || (m_sql[j] >= '0' && m_sql[j] <= '9')))
            ++j;
        const std::string_view name = m_sql.substr(colon + 1, j - colon - 1);
        m_out.text += '$';
        // For ":id = :ID or :x" the names compare case-insensitively, giving $1, $1 and $2, with
        // names {id, x}.
        m_out.text += std::to_string(numberOf(name));
        return j;
    }

    std::size_t numberOf(std::string_view name)
    {
        const QString qname = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        for (std::size_t k = 0; k < m_out.names.size(); ++k)
            if (m_out.names[k].compare(qname, Qt::CaseInsensitive) == 0)
                return k + 1;
        m_out.names.push_back(qname);
        return m_out.names.size();
    }

    std::string_view m_sql;
    PositionalSql m_out;
};

} // namespace

PositionalSql rewriteNamedParameters(const QString& sql)
{
    // The scan works on UTF-8 bytes; numberOf turns each name back into a QString.
    const QByteArray utf8 = sql.toUtf8();
    return Rewriter(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())))
        .run();
}

} // namespace db
