#include "db/ValueText.h"

#include <charconv>

namespace db::valuetext {

namespace {

// Reads an unsigned decimal number of at least minDigits digits at pos.
bool readNumber(std::string_view text, std::size_t& pos, std::int64_t& value, int minDigits)
{
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 18)
        value = value * 10 + (text[pos++] - '0');
    return static_cast<int>(pos - start) >= minDigits;
}

bool expect(std::string_view text, std::size_t& pos, char c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// HH:MM:SS[.ffffff] at pos.
bool readTimeOfDay(std::string_view text, std::size_t& pos, std::int64_t& ms)
{
    std::int64_t h = 0, m = 0, s = 0;
    if (!readNumber(text, pos, h, 2) || !expect(text, pos, ':') || !readNumber(text, pos, m, 2)
        || !expect(text, pos, ':') || !readNumber(text, pos, s, 2))
        return false;
    std::int64_t fractionMs = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            if (digits < 3)
                fractionMs = fractionMs * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0)
            return false;
        for (int d = digits; d < 3; ++d)
            fractionMs *= 10;
    }
    if (h > 24 || m > 59 || s > 60)
        return false;
    ms = ((h * 60 + m) * 60 + s) * 1000 + fractionMs;
    return true;
}

// An optional zone offset: +hh, +hh:mm or +hh:mm:ss (also with "-"). Skipped, not applied.
bool skipOffset(std::string_view text, std::size_t& pos)
{
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-'))
        return true;
    ++pos;
    std::int64_t part = 0;
    if (!readNumber(text, pos, part, 2))
        return false;
    for (int i = 0; i < 2 && pos < text.size() && text[pos] == ':'; ++i) {
        ++pos;
        if (!readNumber(text, pos, part, 2))
            return false;
    }
    return true;
}

} // namespace

std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // Howard Hinnant's days_from_civil: exact for every proleptic Gregorian year.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

bool parseBoolean(std::string_view text, double& value)
{
    if (text == "t")
        value = 1;
    else if (text == "f")
        value = 0;
    else
        return false;
    return true;
}

bool parseInteger(std::string_view text, double& value)
{
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size())
        return false;
    value = static_cast<double>(n);
    return true;
}

namespace {

// The common case of numeric and float text, "[-]digits[.digits]" with at most 15 significant
// digits, read as an integer mantissa divided by a power of ten: both are exact doubles, so
// the one division rounds correctly and the result equals from_chars' (Clinger's fast path).
// Several times faster than from_chars, which matters with tens of numeric columns per row.
bool parseSimpleDecimal(std::string_view text, double& value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Trailing zeros of a fraction (numeric division writes many) carry no digits.
    if (text.find('.') != std::string_view::npos) {
        while (text.size() > 1 && text.back() == '0')
            text.remove_suffix(1);
    }
    std::size_t pos = text.size() > 0 && text[0] == '-' ? 1 : 0;
    std::int64_t mantissa = 0;
    int digits = 0, fractionDigits = 0;
    bool seenPoint = false, seenDigit = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (mantissa == 0 && c == '0' && !seenPoint)
                continue; // leading zeros count for nothing
            if (++digits > 15)
                return false;
            mantissa = mantissa * 10 + (c - '0');
            fractionDigits += seenPoint;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            return false; // exponent, NaN, Infinity: from_chars reads them
        }
    }
    if (!seenDigit || fractionDigits > 15)
        return false;
    const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    value = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

} // namespace

bool parseFloat(std::string_view text, double& value)
{
    if (parseSimpleDecimal(text, value))
        return true;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

DateRead parseDateOrTimestamp(std::string_view text, Moment& moment)
{
    if (text == "infinity" || text == "-infinity")
        return DateRead::Infinite;
    std::size_t pos = 0;
    std::int64_t year = 0, month = 0, day = 0;
    if (!readNumber(text, pos, year, 4) || !expect(text, pos, '-')
        || !readNumber(text, pos, month, 2) || !expect(text, pos, '-')
        || !readNumber(text, pos, day, 2) || month < 1 || month > 12 || day < 1 || day > 31)
        return DateRead::Invalid;
    moment.msOfDay = 0;
    if (pos < text.size() && text[pos] == ' ' && pos + 1 < text.size() && text[pos + 1] != 'B') {
        ++pos;
        if (!readTimeOfDay(text, pos, moment.msOfDay) || !skipOffset(text, pos))
            return DateRead::Invalid;
    }
    if (text.substr(pos) == " BC")
        year = 1 - year; // 1 BC is year 0 of the proleptic calendar
    else if (pos != text.size())
        return DateRead::Invalid;
    moment.epochDay = daysFromCivil(year, static_cast<int>(month), static_cast<int>(day));
    return DateRead::Value;
}

bool parseTime(std::string_view text, Moment& moment)
{
    std::size_t pos = 0;
    moment.epochDay = 0;
    return readTimeOfDay(text, pos, moment.msOfDay) && skipOffset(text, pos) && pos == text.size();
}

} // namespace db::valuetext
