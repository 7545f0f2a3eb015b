#include "grid/engine/CellFormat.h"

#include <QDate>
#include <QDateTime>

#include <charconv>
#include <cmath>
#include <string_view>

namespace grid {

namespace {

// %.15g rendering, with "-0" shown as "0". std::to_chars writes a "." whatever the process's
// C locale says (printf would follow LC_NUMERIC, which a desktop session may set to ",").
int printGeneral(char* buffer, std::size_t size, double value)
{
    if (value == 0)
        value = 0;
    const auto result = std::to_chars(buffer, buffer + size, value, std::chars_format::general, 15);
    return static_cast<int>(result.ptr - buffer);
}

// The short format read leniently: "dd" and "MM" as "d" and "M" (one or two digits), "yy" as
// "yyyy". Longer runs (month and day names) and quoted text stay as they are.
QString relaxedDateFormat(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out.append(c);
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        QString token = format.mid(i, run);
        if (!quoted && run == 2 && (c == QLatin1Char('d') || c == QLatin1Char('M')))
            token = QString(c);
        else if (!quoted && run == 2 && c == QLatin1Char('y'))
            token = QStringLiteral("yyyy");
        out.append(token);
        i += run;
    }
    return out;
}

// Two-digit years read as 19yy by Qt: take the century that puts them nearest to today,
// at most 20 years ahead.
QDate windowTwoDigitYear(QDate date)
{
    const int thisYear = QDate::currentDate().year();
    int year = 1900 + date.year() % 100;
    while (year + 100 <= thisYear + 20)
        year += 100;
    return QDate(year, date.month(), date.day());
}

} // namespace

CellFormat::CellFormat(const QLocale& locale)
    : m_locale(locale),
      m_shortDate(locale.dateFormat(QLocale::ShortFormat)),
      m_relaxedDate(relaxedDateFormat(m_shortDate)),
      m_shortTime(locale.timeFormat(QLocale::ShortFormat)),
      m_decimalPoint(locale.decimalPoint().toStdString())
{
}

QString CellFormat::text(const table::Column& column, std::size_t row) const
{
    if (column.isNull(row))
        return {};
    switch (column.storage()) {
    case table::Storage::Text: {
        const std::string_view t = column.text(row);
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    }
    case table::Storage::Number:
        if (column.kind() == table::ValueKind::Boolean)
            return column.number(row) != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return number(column.number(row));
    case table::Storage::Date:
        return date(column.julianDay(row));
    case table::Storage::DateTime:
        return dateTime(column.msecsSinceEpoch(row));
    }
    return {};
}

std::string CellFormat::numberUtf8(double value) const
{
    char buffer[40];
    const int n = printGeneral(buffer, sizeof buffer, value);
    std::string out(buffer, static_cast<std::size_t>(n));
    if (m_decimalPoint != ".") {
        const std::size_t dot = out.find('.');
        if (dot != std::string::npos)
            out.replace(dot, 1, m_decimalPoint);
    }
    return out;
}

QString CellFormat::number(double value) const
{
    return QString::fromStdString(numberUtf8(value));
}

QString CellFormat::date(std::int32_t julianDay) const
{
    return m_locale.toString(QDate::fromJulianDay(julianDay), m_shortDate);
}

QString CellFormat::dateTime(std::int64_t msecs) const
{
    const QDateTime value = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return m_locale.toString(value.date(), m_shortDate) + QLatin1Char(' ')
           + m_locale.toString(value.time(), m_shortTime);
}

std::optional<double> CellFormat::parseNumber(const QString& text) const
{
    bool ok = false;
    const double value = m_locale.toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<std::int32_t> CellFormat::parseDate(const QString& text) const
{
    const QString typed = text.trimmed();
    QDate date = m_locale.toDate(typed, m_relaxedDate);
    if (!date.isValid()) {
        date = m_locale.toDate(typed, m_shortDate);
        if (date.isValid() && !m_shortDate.contains(QLatin1String("yyyy")))
            date = windowTwoDigitYear(date);
    }
    if (!date.isValid())
        return std::nullopt;
    return static_cast<std::int32_t>(date.toJulianDay());
}

bool sameDisplayedNumber(double a, double b)
{
    if (a == b)
        return true;
    // Only near neighbours can round to the same 15 digits; compare their renderings.
    if (!(std::fabs(a - b) <= 1e-13 * std::fmax(std::fabs(a), std::fabs(b))))
        return false;
    // std::to_chars writes no terminating zero: the renderings compare by their lengths.
    char x[40];
    char y[40];
    const int xLength = printGeneral(x, sizeof x, a);
    const int yLength = printGeneral(y, sizeof y, b);
    return std::string_view(x, static_cast<std::size_t>(xLength))
           == std::string_view(y, static_cast<std::size_t>(yLength));
}

} // namespace grid
