#include "table/Column.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace table {

Column::Column(std::string name, ValueKind kind, int maxLength)
    : m_name(std::move(name)),
      m_kind(kind),
      m_maxLength(kind == ValueKind::Text ? maxLength : 0)
{
}

void Column::reserve(std::size_t rows, std::size_t textBytes)
{
    m_nulls.reserve((rows + 63) / 64);
    switch (storage()) {
    case Storage::Text:
        m_ends.reserve(rows);
        m_bytes.reserve(textBytes);
        break;
    case Storage::Number:
        m_numbers.reserve(rows);
        break;
    case Storage::Date:
        m_days.reserve(rows);
        break;
    case Storage::DateTime:
        m_msecs.reserve(rows);
        break;
    }
}

void Column::markNull(bool null)
{
    if ((m_size & 63) == 0)
        m_nulls.push_back(0);
    if (null)
        m_nulls.back() |= std::uint64_t{1} << (m_size & 63);
    ++m_size;
}

void Column::appendNull()
{
    switch (storage()) {
    case Storage::Text:
        m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
        break;
    case Storage::Number:
        m_numbers.push_back(std::numeric_limits<double>::quiet_NaN());
        break;
    case Storage::Date:
        m_days.push_back(0);
        break;
    case Storage::DateTime:
        m_msecs.push_back(0);
        break;
    }
    markNull(true);
}

void Column::appendText(std::string_view utf8)
{
    if (m_bytes.size() + utf8.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("Column " + m_name + " holds more than 4 GiB of text");
    m_bytes.append(utf8);
    m_ends.push_back(static_cast<std::uint32_t>(m_bytes.size()));
    markNull(false);
}

void Column::appendNumber(double value)
{
    m_numbers.push_back(value);
    markNull(false);
}

void Column::appendDate(std::int32_t julianDay)
{
    m_days.push_back(julianDay);
    markNull(false);
}

void Column::appendDateTime(std::int64_t msecs)
{
    m_msecs.push_back(msecs);
    markNull(false);
}

void Column::shrinkToFit()
{
    m_nulls.shrink_to_fit();
    m_bytes.shrink_to_fit();
    m_ends.shrink_to_fit();
    m_numbers.shrink_to_fit();
    m_days.shrink_to_fit();
    m_msecs.shrink_to_fit();
}

QString Column::textValue(std::size_t row) const
{
    if (storage() != Storage::Text)
        return asText(row);
    const std::string_view t = text(row);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QDate Column::dateValue(std::size_t row) const
{
    if (isNull(row))
        return {};
    if (storage() == Storage::Date)
        return QDate::fromJulianDay(m_days[row]);
    if (storage() == Storage::DateTime)
        return dateTimeValue(row).date();
    return {};
}

QDateTime Column::dateTimeValue(std::size_t row) const
{
    if (isNull(row))
        return {};
    if (storage() == Storage::DateTime)
        return QDateTime::fromMSecsSinceEpoch(m_msecs[row], Qt::UTC);
    if (storage() == Storage::Date)
        return QDateTime(QDate::fromJulianDay(m_days[row]), QTime(0, 0), Qt::UTC);
    return {};
}

QString Column::asText(std::size_t row) const
{
    if (isNull(row))
        return {};
    switch (storage()) {
    case Storage::Text:
        return textValue(row);
    case Storage::Number:
        if (m_kind == ValueKind::Boolean)
            return m_numbers[row] != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return QString::number(m_numbers[row], 'g', 15);
    case Storage::Date:
        return dateValue(row).toString(Qt::ISODate);
    case Storage::DateTime:
        return dateTimeValue(row).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    return {};
}

std::size_t Column::memoryBytes() const
{
    return m_nulls.capacity() * sizeof(std::uint64_t) + m_bytes.capacity()
           + m_ends.capacity() * sizeof(std::uint32_t) + m_numbers.capacity() * sizeof(double)
           + m_days.capacity() * sizeof(std::int32_t) + m_msecs.capacity() * sizeof(std::int64_t);
}

} // namespace table
