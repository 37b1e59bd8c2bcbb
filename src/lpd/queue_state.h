// The short queue state of a remote queue, as the server words it.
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

}  // namespace lpd
