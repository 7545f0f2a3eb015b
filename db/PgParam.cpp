/*
 * Sets a PgParam's value in PostgreSQL's text format: text is rejected if it holds NUL, dates
 * become zero-padded ISO text with a " BC" suffix, and invalid dates become null.
 */
#include "db/PgParam.h"

#include "db/PgError.h"

#include <cstdio>
#include <cstdlib>

namespace db {

void PgParam::setText(const QString& text)
{
    if (text.contains(QChar(u'\0')))
        throw PgError(QStringLiteral("Parameter '%1' cannot hold a NUL character").arg(m_name));
    m_value = text.toStdString();
    m_null = false;
    // Resets a date type left by an earlier setDate().
    m_typeOid = kTextTypeOid;
}

void PgParam::setDate(const QDate& date)
{
    if (!date.isValid()) {
        setNull();
        // setNull() leaves the type as it was, so the date OID is set here and a null date is
        // still sent typed as date.
        m_typeOid = kDateTypeOid;
        return;
    }
    // QDate counts years without a year 0 (-1 is 1 BC), as PostgreSQL's "BC" text does.
    const int year = date.year();
    char buffer[32];
    // abs() drops the sign that " BC" replaces; for example, year -44, month 3, day 15 is written
    // as "0044-03-15 BC".
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d%s", std::abs(year), date.month(),
                  date.day(), year < 0 ? " BC" : "");
    m_value = buffer;
    m_null = false;
    m_typeOid = kDateTypeOid;
}

void PgParam::setNull()
{
    m_value.clear();
    m_null = true;
}

} // namespace db
