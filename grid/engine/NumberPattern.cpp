// Footer number patterns of the "#,##0.00" family.
#include "grid/engine/NumberPattern.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace grid {

namespace {

// One section of a pattern, parsed: the literal text around the digit run and what that run asks
// for. "#,##0.00" gives minIntegerDigits 1, minDecimals 2, maxDecimals 2 and grouping on.
struct PatternSection {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    // The place of the last "0" after the point, so "0.#0" gives 2 even though its first decimal
    // place is a "#".
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

bool isDigitPlace(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Literal text with its quotes removed ("Total: " or 'lei').
QString literal(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c != QLatin1Char('"') && c != QLatin1Char('\''))
            out.append(c);
    return out;
}

PatternSection parseSection(const QString& section)
{
    PatternSection p;
    qsizetype first = -1;
    qsizetype last = -1;
    bool quoted = false;
    // Finds the first and last digit place outside quotes; a "," or "." counts only after a digit
    // place, so one in the prefix stays literal text.
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted
                 && (isDigitPlace(c)
                     || ((c == QLatin1Char(',') || c == QLatin1Char('.')) && first >= 0))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // With no digit place the whole section is prefix, and the magnitude still follows it, rounded
    // to a whole number without grouping.
    if (first < 0) {
        p.prefix = literal(section);
        return p;
    }
    p.prefix = literal(section.left(first));
    p.suffix = literal(section.mid(last + 1));
    bool decimals = false;
    for (QChar c : section.mid(first, last - first + 1)) {
        if (c == QLatin1Char('.')) {
            decimals = true;
        } else if (c == QLatin1Char(',')) {
            p.grouping = p.grouping || !decimals;
        } else if (decimals) {
            ++p.maxDecimals;
            if (c == QLatin1Char('0'))
                p.minDecimals = p.maxDecimals;
        } else if (c == QLatin1Char('0')) {
            ++p.minIntegerDigits;
        }
    }
    return p;
}

// The magnitude rounded half away from zero to the section's decimals, as digits.
QString formatMagnitude(double magnitude, const PatternSection& p, const QLocale& locale)
{
    char buffer[400];
    const double scale = std::pow(10.0, p.maxDecimals);
    const double scaled = magnitude * scale;
    // From 9e15, near 2^53 where doubles stop holding fractions, no rounding is done; below it
    // std::round moves halves upward, because the magnitude is never negative.
    const double rounded = scaled < 9e15 ? std::round(scaled) / scale : magnitude;
    // std::to_chars writes a "." whatever LC_NUMERIC says, so the split below is safe.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, rounded,
                                       std::chars_format::fixed, p.maxDecimals);
    QString digits = QString::fromLatin1(buffer, written.ptr - buffer);
    QString integer = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = digits.section(QLatin1Char('.'), 1);
    // Places past minDecimals lose their zeros: 2.5 under "0.0#" comes out of to_chars as "2.50"
    // and is shown as 2.5.
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // With no "0" before the point a zero integer part disappears: 0.5 under "#.##" gives ".5",
    // and 0 under "#" gives empty text.
    if (integer == QLatin1String("0") && p.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < p.minIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    if (p.grouping) {
        const QString separator = locale.groupSeparator();
        // Separators go in from the right every three digits: "1234567" becomes 1,234,567, with
        // the locale's separator.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, separator);
    }
    if (!fraction.isEmpty())
        integer += locale.decimalPoint() + fraction;
    return integer;
}

} // namespace

QString formatNumberPattern(double value, const QString& pattern, const QLocale& locale)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Up to three sections: positive;negative;zero. A negative section shows no sign of its own.
    const QStringList sections = pattern.split(QLatin1Char(';'));
    const PatternSection positive = parseSection(sections.value(0));
    const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
    // A negative value takes the second section only when that section is non-empty; otherwise it
    // takes the first, and a minus is added below.
    const PatternSection section = value < 0 && hasNegative ? parseSection(sections[1]) : positive;
    const QString magnitude = formatMagnitude(std::fabs(value), section, locale);
    // Group rows format their totals on every paint: no regular expression here.
    const bool roundsToZero = std::none_of(magnitude.cbegin(), magnitude.cend(),
                                           [](QChar c) { return c >= u'1' && c <= u'9'; });
    // The zero section replaces the output whenever the shown digits are all zero, so -0.001 under
    // "0.00;;nil" gives "nil".
    if (roundsToZero && sections.size() > 2 && !sections[2].isEmpty()) {
        const PatternSection zero = parseSection(sections[2]);
        return zero.prefix + formatMagnitude(0, zero, locale) + zero.suffix;
    }
    // No minus on a value that rounds to zero: -0.001 under "0.00" shows 0.00, not -0.00.
    const bool minus = value < 0 && !hasNegative && !roundsToZero;
    return section.prefix + (minus ? QStringLiteral("-") : QString()) + magnitude + section.suffix;
}

} // namespace grid
