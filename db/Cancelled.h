#pragma once

#include <exception>
#include <functional>

namespace db {

// Work that the user stopped: not a failure, so nothing is reported.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Asked between waits for a server whether to give up; true stops the work with Cancelled.
using StopCheck = std::function<bool()>;

// How long one wait for a server lasts before the stop check is asked again: short enough that a
// cancel takes effect at once for a user, long enough to cost nothing while rows stream in.
inline constexpr int kStopCheckMilliseconds = 50;

} // namespace db
