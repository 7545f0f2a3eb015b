#pragma once

// A column keeps dates as Julian day numbers (QDate's) and date-times as milliseconds since
// 1970-01-01 00:00 (no time zone). These are the constants between the two.

#include <cstdint>

namespace table {

inline constexpr std::int64_t julianDayOfUnixEpoch = 2440588; // 1970-01-01
inline constexpr std::int64_t msPerDay = 86'400'000;

// The whole days since 1970-01-01 of a date-time, rounded down (towards earlier days) for
// times before 1970.
constexpr std::int64_t daysSinceEpoch(std::int64_t msecs)
{
    return msecs >= 0 ? msecs / msPerDay : -((-msecs + msPerDay - 1) / msPerDay);
}

} // namespace table
