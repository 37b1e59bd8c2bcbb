// SPDX-License-Identifier: Apache-2.0
// Reading an acknowledgement and, after a refusal, the reason the server gives.
#include "lpd/acknowledgement.h"

#include <algorithm>
#include <string>

#include "lpd/server_text.h"

namespace lpd {
namespace {
// Enough for any reason a server gives; the rest is not shown anyway.
constexpr std::size_t kReasonLimit = 1024;
// Servers send their reason at once and close; one that keeps the connection
// open must not hold the user's message back for the whole step time.
constexpr std::chrono::seconds kReasonWait{5};

std::string Seconds(std::chrono::seconds s) { return std::to_string(s.count()) + " s"; }

// The server's first byte, waited for an acknowledgement time at a stretch,
// with a check that the server is there after each.
Result AwaitAnswer(Connection& connection, const Timeouts& timeouts, const ServerCheck& check, std::string_view what,
                   unsigned char& byte) {
    const auto started = Clock::now();
    for (bool watching = false;; watching = true) {
        Result answer = connection.ReceiveByte(Deadline(timeouts.acknowledgement), what, byte);
        if (answer.error != Error::TimedOut || !check) return answer;
        if (Clock::now() - started + timeouts.acknowledgement > timeouts.queued)
            return Result::Fail(Error::TimedOut, "no acknowledgement of " + std::string(what) + " within " +
                                                     Seconds(timeouts.queued) +
                                                     ", though the server still answers on a second connection");
        // A server host that goes away while we wait does not say so; the
        // system's probes on the idle connection find it out.
        if (!watching) connection.WatchPeer(timeouts.acknowledgement);
        Result there = check();
        if (!there.ok())
            return Result::Fail(
                Error::TimedOut,
                answer.message + ", and the server does not answer a second connection (" + there.message + ")");
    }
}

}  // namespace

Result AwaitAcknowledgement(Connection& connection, const Timeouts& timeouts, const ServerCheck& check,
                            std::string_view what, Error refusal, std::string_view refused) {
    unsigned char byte = 0;
    Result answer = AwaitAnswer(connection, timeouts, check, what, byte);
    if (!answer.ok() || byte == 0) return answer;

    std::string text;
    if (byte >= 0x20 && byte < 0x7f) text.push_back(static_cast<char>(byte));  // the text itself, no code
    connection.ReceiveUntilClosed(Deadline(std::min(timeouts.acknowledgement, kReasonWait)), kReasonLimit, text);
    std::string reason = OneLine(text);
    if (reason.empty()) reason = "answer code " + std::to_string(byte) + ", no reason given";
    return Result::Fail(refusal, std::string(refused) + ": " + reason);
}

}  // namespace lpd
