#pragma once

#include <cstdint>
#include <string_view>

// Readers of the text protocol's values (DateStyle ISO, which the connection ensures). They
// allocate nothing and return false on text they do not recognise.
namespace db::valuetext {

bool parseBoolean(std::string_view text, double& value);
bool parseInteger(std::string_view text, double& value);
// Also "NaN", "Infinity" and "-Infinity", which float and numeric columns can hold.
bool parseFloat(std::string_view text, double& value);

enum class DateRead { Value, Infinite, Invalid };

// A calendar moment as days since 1970-01-01 (proleptic Gregorian, negative before) and
// milliseconds into the day (sub-millisecond digits are cut, so a value never rolls into
// the next day).
struct Moment {
    std::int64_t epochDay = 0;
    std::int64_t msOfDay = 0;
};

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS[.ffffff][+hh[:mm[:ss]]]" (the offset of a timestamptz
// is dropped: the value stays the wall-clock time of the session's zone), either followed by
// " BC"; "infinity" and "-infinity" give Infinite.
DateRead parseDateOrTimestamp(std::string_view text, Moment& moment);
// "HH:MM:SS[.ffffff][+hh[:mm]]" as a moment on 1970-01-01.
bool parseTime(std::string_view text, Moment& moment);

std::int64_t daysFromCivil(std::int64_t year, int month, int day);

} // namespace db::valuetext
