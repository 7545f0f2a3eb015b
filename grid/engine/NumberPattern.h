#pragma once

#include <QLocale>
#include <QString>

namespace grid {

// Formats a number with a pattern of the "#,##0.00" family: "0" a digit always shown, "#" a
// digit shown when needed, "," grouping (locale group separator), "." the decimal point
// (locale decimal separator); text before and after the digits is copied (quotes removed).
// Rounds half away from zero.
QString formatNumberPattern(double value, const QString& pattern, const QLocale& locale);

} // namespace grid
