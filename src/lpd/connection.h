// SPDX-License-Identifier: Apache-2.0
// One TCP connection to an LPD server, with a deadline on every wait.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lpd/deadline.h"
#include "lpd/result.h"
#include "lpd/server_address.h"
#include "lpd/unique_fd.h"

namespace lpd {

class Connection {
public:
    // Resolves the host with any address family and connects to the first
    // address that takes the connection, all within `timeout`. The source port is
    // a reserved one (721 to 731, else another below 1024) when the process may
    // bind it, else an ordinary one.
    static Result Open(const ServerAddress& server, std::chrono::seconds timeout, Connection& out);

    // False when the connection comes from an ordinary port, which servers that
    // insist on the rule refuse.
    bool FromPrivilegedPort() const { return source_port_ != 0; }

    // Sends every byte. Fails when the server takes nothing for `stall` or the
    // connection breaks; `what` names the step for the message.
    Result Send(std::string_view bytes, std::chrono::seconds stall, std::string_view what);
    // Sends as Send does, with more to follow at once: the system may hold a
    // piece short of a full segment back for it, until a Send. Far fewer,
    // fuller segments cost both sides less than one per call.
    Result SendPart(std::string_view bytes, std::chrono::seconds stall, std::string_view what);

    // Sends `count` bytes of `file` from its start, straight from the file to the
    // socket, as Send does. `sent` tells how many went; fewer than `count` when
    // the file ended first.
    Result SendFile(int file, std::uint64_t count, std::chrono::seconds stall, std::string_view what,
                    std::uint64_t& sent);

    // Waits until the server has taken every byte sent so far, or until it
    // answers. Fails when it takes nothing for `stall`. A step's answer can only
    // come once the server has read the step, so its deadline starts here.
    Result AwaitTaken(std::chrono::seconds stall, std::string_view what);

    // Waits until the server's side has acknowledged every byte sent so far,
    // whatever it has answered meanwhile: an answer can come before the bytes
    // it answers. Fails when the connection breaks, or when the server takes
    // nothing for `stall`.
    Result AwaitAllTaken(std::chrono::seconds stall, std::string_view what);

    // Has the system probe the server's side while the connection is idle, every
    // `interval`, so that a wait on a server that has gone ends with an error
    // (after four intervals without an answer) instead of going on.
    void WatchPeer(std::chrono::seconds interval);

    // Waits for one byte until the deadline.
    Result ReceiveByte(const Deadline& deadline, std::string_view what, unsigned char& byte);

    // Appends what the server sends to `text` until it closes the connection or
    // `limit` bytes have come. TimedOut when the deadline passes first.
    Result ReceiveUntilClosed(const Deadline& deadline, std::size_t limit, std::string& text);

private:
    Result SendWith(int flags, std::string_view bytes, std::chrono::seconds stall, std::string_view what);
    // Waits for `events`, or with POLLIN also until the server has taken every
    // byte; fails once it has taken nothing for `stall`.
    Result WaitWhileTaking(short events, std::chrono::seconds stall, std::string_view what);
    // Bytes sent that the server has taken (its side acknowledged them).
    std::uint64_t Taken() const;
    // The error the connection broke with, 0 while it is sound.
    int PendingError() const;

    UniqueFd fd_;
    int source_port_ = 0;              // the privileged port it comes from, 0 for an ordinary one
    std::uint64_t written_ = 0;        // bytes handed to the socket
    std::uint64_t taken_ = 0;          // Taken() when last looked at
    Clock::time_point last_progress_;  // when the server last took bytes
};

}  // namespace lpd
