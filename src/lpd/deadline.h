// SPDX-License-Identifier: Apache-2.0
// Time limits of the exchange. Every step has one absolute deadline, so a
// server that trickles bytes cannot keep a step alive forever.
#pragma once

#include <chrono>
#include <string>

namespace lpd {

using Clock = std::chrono::steady_clock;

class Deadline {
public:
    explicit Deadline(std::chrono::seconds from_now) : at_(Clock::now() + from_now), length_(from_now) {}

    bool Passed() const { return Clock::now() >= at_; }
    // Milliseconds left, rounded up so that poll() does not wake a moment early.
    int RemainingMs() const;
    // How long the step was given, for messages.
    std::chrono::seconds length() const { return length_; }

private:
    Clock::time_point at_;
    std::chrono::seconds length_;
};

// A server busy with another job may hold an answer back for as long as that
// job takes to come in; while it shows that it is there, an answer is awaited
// this many acknowledgement times.
inline constexpr int kQueuedAcknowledgementTimes = 60;

struct Timeouts {
    std::chrono::seconds connect{15};
    std::chrono::seconds acknowledgement{60};
    std::chrono::seconds progress{60};  // while sending, the longest wait for the server to take bytes
    // The longest wait for one acknowledgement from a server that still
    // answers on a second connection.
    std::chrono::seconds queued{60 * kQueuedAcknowledgementTimes};
};

// The default limits, or the first three set to N seconds by LPR_TIMEOUT=N
// (and the wait behind other jobs to kQueuedAcknowledgementTimes times N); a
// malformed LPR_TIMEOUT leaves the defaults.
Timeouts TimeoutsFromEnvironment();

// The same, but false with `problem` for an LPR_TIMEOUT that is not a whole
// number of seconds from 1 to a day.
bool ReadTimeoutsFromEnvironment(Timeouts& timeouts, std::string& problem);

}  // namespace lpd
