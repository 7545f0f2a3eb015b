#pragma once

#include "table/Column.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace grid {

// How cells show their values, and how typed filter values are read back, for one locale.
// Built once per locale change; cheap to copy.
class CellFormat {
public:
    explicit CellFormat(const QLocale& locale = QLocale::system());

    const QLocale& locale() const { return m_locale; }
    const QString& shortDateFormat() const { return m_shortDate; }

    // Display text of a cell; null is empty.
    QString text(const table::Column& column, std::size_t row) const;
    // General number format: up to 15 significant digits, the locale's decimal separator, no
    // grouping.
    QString number(double value) const;
    std::string numberUtf8(double value) const;
    QString date(std::int32_t julianDay) const;
    QString dateTime(std::int64_t msecsSinceEpoch) const;

    // A number typed in the locale's format (group separators allowed), or nothing.
    std::optional<double> parseNumber(const QString& text) const;
    // A date typed in the locale's short format (one-digit day and month and four-digit years
    // are accepted too), as a Julian day, or nothing.
    std::optional<std::int32_t> parseDate(const QString& text) const;

private:
    QLocale m_locale;
    QString m_shortDate;
    QString m_relaxedDate; // the short format with d, M and yyyy: the most lenient reading
    QString m_shortTime;
    std::string m_decimalPoint;
};

// Whether two numbers show the same at 15 significant digits: the equality a user sees.
bool sameDisplayedNumber(double a, double b);

} // namespace grid
