// SPDX-License-Identifier: Apache-2.0
// What windows received, recorded where the program runs and read on the
// test's thread, and the check of what they received against the sequence a
// test expects; a failed check shows both sequences by message name.
#pragma once

#include "pm/message_names.h"
#include "pm/pm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// A message as its window received it; hwnd 0 for one taken from a queue
// without a window.
struct Received {
    HWND hwnd;
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
};

// One step of an expected sequence: the message and, where given, the window
// it goes to and its parameters.
struct Expected {
    ULONG msg;
    std::optional<HWND> hwnd = std::nullopt;
    std::optional<ULONG> mp1 = std::nullopt;
    std::optional<ULONG> mp2 = std::nullopt;
};

inline std::string Hex(ULONG value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

inline std::string Describe(const Received& r) {
    return pm::MessageName(r.msg) + " to " + Hex(r.hwnd) + " mp1 " + Hex(r.mp1) + " mp2 " + Hex(r.mp2);
}

inline std::string Describe(const Expected& e) {
    std::string text = pm::MessageName(e.msg);
    if (e.hwnd) text += " to " + Hex(*e.hwnd);
    if (e.mp1) text += " mp1 " + Hex(*e.mp1);
    if (e.mp2) text += " mp2 " + Hex(*e.mp2);
    return text;
}

// gtest shows a Received by name wherever it prints one.
inline void PrintTo(const Received& r, std::ostream* out) { *out << "{" << Describe(r) << "}"; }

inline bool Matches(const Received& r, const Expected& e) {
    return r.msg == e.msg && (!e.hwnd || r.hwnd == *e.hwnd) && (!e.mp1 || r.mp1 == *e.mp1) &&
           (!e.mp2 || r.mp2 == *e.mp2);
}

namespace detail {
inline ::testing::AssertionResult Mismatch(const std::string& what, const std::vector<Received>& received,
                                           const std::vector<Expected>& expected) {
    ::testing::AssertionResult result = ::testing::AssertionFailure() << what << "\n  expected:";
    for (const Expected& e : expected) result << "\n    " << Describe(e);
    result << "\n  received:";
    for (const Received& r : received) result << "\n    " << Describe(r);
    if (received.empty()) result << " nothing";
    return result;
}
}  // namespace detail

// The received messages are the expected ones, one for one, in this order.
inline ::testing::AssertionResult IsSequence(const std::vector<Received>& received,
                                             const std::vector<Expected>& expected) {
    for (std::size_t i = 0; i < received.size() || i < expected.size(); ++i) {
        if (i == received.size()) return detail::Mismatch("fewer messages than expected", received, expected);
        if (i == expected.size()) return detail::Mismatch("more messages than expected", received, expected);
        if (!Matches(received[i], expected[i])) {
            return detail::Mismatch("message " + std::to_string(i + 1) + " differs", received, expected);
        }
    }
    return ::testing::AssertionSuccess();
}

// The expected messages are among the received ones, in this order; others
// may come between them.
inline ::testing::AssertionResult HasSubsequence(const std::vector<Received>& received,
                                                 const std::vector<Expected>& expected) {
    std::size_t next = 0;
    for (const Received& r : received) {
        if (next < expected.size() && Matches(r, expected[next])) ++next;
    }
    if (next == expected.size()) return ::testing::AssertionSuccess();
    return detail::Mismatch("no " + Describe(expected[next]) + " after the messages before it", received, expected);
}

// The messages that window procedures record, written on the program's
// threads and read on the test's while they run.
class MessageRecord {
public:
    void Add(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        std::lock_guard lock(mutex_);
        received_.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
    }
    void Add(const QMSG& qmsg) { Add(qmsg.hwnd, qmsg.msg, qmsg.mp1, qmsg.mp2); }
    void Clear() {
        std::lock_guard lock(mutex_);
        received_.clear();
    }

    std::vector<Received> All() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    // The messages of one kind, to any window or to `hwnd` only.
    std::vector<Received> Of(ULONG msg, std::optional<HWND> hwnd = std::nullopt) const {
        std::vector<Received> found;
        for (const Received& r : All()) {
            if (r.msg == msg && (!hwnd || r.hwnd == *hwnd)) found.push_back(r);
        }
        return found;
    }
    bool Saw(ULONG msg) const { return !Of(msg).empty(); }
    // The commands (WM_COMMAND's mp1 low word), to any window or to `hwnd` only.
    std::vector<USHORT> Commands(std::optional<HWND> hwnd = std::nullopt) const {
        std::vector<USHORT> ids;
        for (const Received& r : Of(WM_COMMAND, hwnd)) ids.push_back(LOUSHORT(r.mp1));
        return ids;
    }
    // The notification codes (WM_CONTROL's mp1 high word) from control `id`.
    std::vector<USHORT> Notifications(USHORT id) const {
        std::vector<USHORT> codes;
        for (const Received& r : Of(WM_CONTROL)) {
            if (LOUSHORT(r.mp1) == id) codes.push_back(HIUSHORT(r.mp1));
        }
        return codes;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Received> received_;
};

}  // namespace testsupport
