// SPDX-License-Identifier: Apache-2.0
// The state of a remote queue, short or long, as the server words it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "lpd/deadline.h"
#include "lpd/result.h"
#include "lpd/server_address.h"

namespace lpd {

// How a queue state answer ended.
enum class AnswerEnd {
    Closed,     // the server closed the connection: the answer is whole
    Cut,        // it went on past kQueueStateLimit; the rest was not read
    NotEnded,   // the server kept the connection open past the deadline
    BrokenOff,  // the connection broke in the middle of the answer
};

// More than any queue listing; a server that never stops must not fill memory.
inline constexpr std::size_t kQueueStateLimit = 1024 * 1024;

// Asks the server for the short state of `queue` and returns its answer as
// lines of text. The format of the answer differs from server to server. An
// answer that has begun is kept however it ends; `end` (when given) says how,
// and a cut answer ends with its last whole line. Only an answer that never
// began fails for a deadline or a broken connection.
Result QueryShortQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                            std::vector<std::string>& lines, AnswerEnd* end = nullptr);

// Asks for the short state of `queue` and waits for the server's first word:
// Ok when it answered, or closed the connection, within the time limits. A
// server that does is there, though it may be busy with other jobs.
Result CheckServerAnswers(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts);

// The same for the long state. Servers differ in which of the two lists the
// jobs one by one: LPRng's short state is a one-line summary.
Result QueryLongQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                           std::vector<std::string>& lines, AnswerEnd* end = nullptr);

}  // namespace lpd
