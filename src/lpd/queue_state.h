// SPDX-License-Identifier: Apache-2.0
// The state of a remote queue, short or long, as the server words it.
#pragma once

#include <string>
#include <vector>

#include "lpd/deadline.h"
#include "lpd/result.h"
#include "lpd/server_address.h"

namespace lpd {

// Asks the server for the short state of `queue` and returns its answer as
// lines of text. The format of the answer differs from server to server.
Result QueryShortQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                            std::vector<std::string>& lines);

// Asks for the short state of `queue` and waits for the server's first word:
// Ok when it answered, or closed the connection, within the time limits. A
// server that does is there, though it may be busy with other jobs.
Result CheckServerAnswers(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts);

// The same for the long state. Servers differ in which of the two lists the
// jobs one by one: LPRng's short state is a one-line summary.
Result QueryLongQueueState(const ServerAddress& server, const std::string& queue, const Timeouts& timeouts,
                           std::vector<std::string>& lines);

}  // namespace lpd
