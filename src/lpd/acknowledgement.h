// Waiting for the server's answer to a step: a zero byte, or a refusal
// followed by the server's own reason.
#pragma once

#include <chrono>
#include <string_view>

#include "lpd/connection.h"
#include "lpd/result.h"

namespace lpd {

// Ok when the server answers with a zero byte within `timeout`. Any other byte
// is a refusal: the result is `refusal` with "<refused>: <server's text>".
Result AwaitAcknowledgement(Connection& connection, std::chrono::seconds timeout, std::string_view what, Error refusal,
                            std::string_view refused);

}  // namespace lpd
