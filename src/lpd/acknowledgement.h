// SPDX-License-Identifier: Apache-2.0
// Waiting for the server's answer to a step: a zero byte, or a refusal
// followed by the server's own reason.
#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "lpd/connection.h"
#include "lpd/deadline.h"
#include "lpd/result.h"

namespace lpd {

// Asks the server, apart from the connection that waits, whether it is still
// there; Ok when it answered.
using ServerCheck = std::function<Result()>;

// Ok when the server answers with a zero byte. Any other byte is a refusal:
// the result is `refusal` with "<refused>: <server's text>".
//
// A server busy with another job may hold the answer back until that job has
// come in (LPRng does so with a second job's control file command), however
// long it takes. So when no answer has come within the acknowledgement time,
// `check` asks the server whether it is there: while it answers, and the
// connection itself stays sound, the wait goes on, up to `timeouts.queued`.
// A server that has gone or does not answer the check fails the step at once.
Result AwaitAcknowledgement(Connection& connection, const Timeouts& timeouts, const ServerCheck& check,
                            std::string_view what, Error refusal, std::string_view refused);

}  // namespace lpd
