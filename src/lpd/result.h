// SPDX-License-Identifier: Apache-2.0
// The outcome of an exchange with an LPD server: what went wrong, in a form a
// caller can act on, and a message that tells the user.
#pragma once

#include <string>
#include <utility>

namespace lpd {

enum class Error {
    None,
    UnknownHost,        // the server's name does not resolve
    LookupFailed,       // the server's name cannot be looked up now (the name service fails)
    ConnectionRefused,  // every address of the server refused the connection
    ConnectFailed,      // the connection failed for another reason
    InvalidQueue,       // the queue name cannot be sent (empty, blanks, control characters)
    QueueRejected,      // the server refused the receive-job request
    JobRefused,         // the server refused the control file or the data file
    ConnectionLost,     // the server closed or reset the connection
    TimedOut,           // a step did not finish within its deadline
    FileUnreadable,     // the file cannot be opened or read
    FileChanged,        // the file changed between measuring and sending it
    FileEmpty,          // nothing to send
};

struct Result {
    Error error = Error::None;
    std::string message;

    bool ok() const { return error == Error::None; }
    static Result Ok() { return {}; }
    static Result Fail(Error error, std::string message) { return {error, std::move(message)}; }
};

}  // namespace lpd
