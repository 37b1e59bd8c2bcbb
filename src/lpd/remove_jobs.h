// SPDX-License-Identifier: Apache-2.0
// Asking a server to take jobs out of a queue (the remove-jobs request).
#pragma once

#include <string>
#include <vector>

#include "lpd/deadline.h"
#include "lpd/result.h"
#include "lpd/server_address.h"

namespace lpd {

// The most of a server's answer to a removal that is kept.
inline constexpr std::size_t kRemovalAnswerLimit = 64 * 1024;

// Asks the server to remove `jobs` (job numbers) from `queue` on behalf of
// `agent`, the user whose jobs they are, and gives back what the server said
// in `answer` (often nothing, or a line per job). The request has no
// acknowledgement: Ok means it went out and the server closed, or said what
// it had to say, within the time limits; whether the jobs went is for a new
// listing to tell. Fails without sending anything for a queue, an agent or a
// job that cannot go into the request.
Result RemoveJobs(const ServerAddress& server, const std::string& queue, const std::string& agent,
                  const std::vector<std::string>& jobs, const Timeouts& timeouts, std::string& answer);

}  // namespace lpd
