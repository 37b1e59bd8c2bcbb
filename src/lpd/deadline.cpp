// SPDX-License-Identifier: Apache-2.0
// Deadlines and the time limits taken from the environment.
#include "lpd/deadline.h"

#include <climits>
#include <cstdlib>

namespace lpd {

// Gives 0 once the deadline has passed, never a negative number; 0.2 ms left gives 1.
int Deadline::RemainingMs() const {
    auto left = at_ - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    // INT_MAX milliseconds is about 24.8 days; a longer wait is capped to fit the int.
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

bool ReadTimeoutsFromEnvironment(Timeouts& timeouts, std::string& problem) {
    constexpr long kLongest = 24 * 3600;
    // Reset first, so an unset, empty or malformed variable leaves the defaults.
    timeouts = Timeouts{};
    const char* text = std::getenv("LPR_TIMEOUT");
    if (text == nullptr || *text == '\0') return true;
    long seconds = 0;
    bool whole = true;
    for (const char* c = text; *c != '\0'; ++c) {
        // Signs and spaces fail too. Testing the limit before each further digit keeps `seconds`
        // at 864009 or less, so the multiplication cannot overflow; the check after the loop
        // catches values such as 86401.
        if (*c < '0' || *c > '9' || seconds > kLongest) {
            whole = false;
            break;
        }
        seconds = seconds * 10 + (*c - '0');
    }
    if (!whole || seconds < 1 || seconds > kLongest) {
        problem = "invalid LPR_TIMEOUT '" + std::string(text) + "': give a whole number of seconds from 1 to " +
                  std::to_string(kLongest);
        return false;
    }
    timeouts.connect = timeouts.acknowledgement = timeouts.progress = std::chrono::seconds(seconds);
    // LPR_TIMEOUT=5 gives 300 seconds here.
    timeouts.queued = timeouts.acknowledgement * kQueuedAcknowledgementTimes;
    return true;
}

Timeouts TimeoutsFromEnvironment() {
    Timeouts timeouts;
    std::string ignored;
    if (!ReadTimeoutsFromEnvironment(timeouts, ignored)) return Timeouts{};
    return timeouts;
}

}  // namespace lpd
