#pragma once

#include <QDate>
#include <QString>

#include <string>

namespace db {

// One ":name" parameter of a statement. Its value always travels bound, beside the SQL text,
// in PostgreSQL's text format; a parameter that was never given a value is sent as null.
class PgParam {
public:
    // Sent with type OID 0 ("unknown"): the server infers the type from where the parameter
    // stands, as it would for a quoted literal, so a text parameter compares with varchar,
    // text or bpchar columns alike.
    static constexpr unsigned kTextTypeOid = 0;
    static constexpr unsigned kDateTypeOid = 1082;

    explicit PgParam(QString name) : m_name(std::move(name)) { }

    const QString& name() const { return m_name; }

    // PgError when the text holds U+0000: PostgreSQL text cannot hold it, and libpq would cut
    // the value short at that point without a word.
    void setText(const QString& text);
    // An invalid date sets null.
    void setDate(const QDate& date);
    void setNull();

    bool isNull() const { return m_null; }
    unsigned typeOid() const { return m_typeOid; }
    // The value as sent: UTF-8 text ("YYYY-MM-DD" or "YYYY-MM-DD BC" for a date).
    const std::string& sentText() const { return m_value; }

private:
    QString m_name;
    std::string m_value;
    bool m_null = true;
    unsigned m_typeOid = kTextTypeOid;
};

} // namespace db
