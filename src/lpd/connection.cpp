// SPDX-License-Identifier: Apache-2.0
// Moving bytes to and from an LPD server with deadlines. The socket is
// non-blocking; every wait is a poll() bounded by the step's deadline.
#include "lpd/connection.h"

#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>

namespace lpd {
namespace {

// How often a wait looks whether the server has taken more bytes. A socket
// reports itself writable only once much of its buffer is free, which a slow
// reader can take longer than the stall time to free.
constexpr std::chrono::milliseconds kProgressCheck{100};

std::string Seconds(std::chrono::seconds s) { return std::to_string(s.count()) + " s"; }

// Waits until fd is ready for `events`; false when the deadline passed.
bool WaitFor(int fd, short events, const Deadline& deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        int n = poll(&p, 1, deadline.RemainingMs());
        if (n > 0) return true;
        if (n == 0) return false;
        if (errno != EINTR) return true;  // let the next call report the error
    }
}

// sendfile() has no MSG_NOSIGNAL: while it runs, SIGPIPE is held back for the
// calling thread, and one that a closed connection raised is taken away, so
// the error comes back as EPIPE instead of ending the process.
class SigpipeHeldBack {
public:
    SigpipeHeldBack() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    }
    ~SigpipeHeldBack() {
        sigset_t pending;
        sigpending(&pending);
        if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
            timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SigpipeHeldBack(const SigpipeHeldBack&) = delete;
    SigpipeHeldBack& operator=(const SigpipeHeldBack&) = delete;

private:
    sigset_t pipe_{};
    sigset_t previous_{};
    bool was_pending_ = false;
};

}  // namespace

std::uint64_t Connection::Taken() const {
    int unacknowledged = 0;  // sent or not, not yet acknowledged by the server's side
    if (ioctl(fd_.get(), SIOCOUTQ, &unacknowledged) != 0 || unacknowledged < 0) return taken_;
    return written_ - std::min<std::uint64_t>(written_, static_cast<std::uint64_t>(unacknowledged));
}

Result Connection::WaitWhileTaking(short events, std::chrono::seconds stall, std::string_view what) {
    for (;;) {
        if (events == POLLIN && taken_ >= written_) return Result::Ok();
        auto left = last_progress_ + stall - Clock::now();
        if (left <= Clock::duration::zero())
            return Result::Fail(Error::TimedOut, "the server stopped taking " + std::string(what) + " (nothing for " +
                                                     Seconds(stall) + ")");
        auto slice = std::min<Clock::duration>(left, kProgressCheck);
        pollfd p{fd_.get(), events, 0};
        int ready = poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        if (ready > 0 || (ready < 0 && errno != EINTR)) return Result::Ok();  // the next call reports any error
        if (std::uint64_t taken = Taken(); taken > taken_) {
            taken_ = taken;
            last_progress_ = Clock::now();
        }
    }
}

Result Connection::Send(std::string_view bytes, std::chrono::seconds stall, std::string_view what) {
    return SendWith(0, bytes, stall, what);
}

Result Connection::SendPart(std::string_view bytes, std::chrono::seconds stall, std::string_view what) {
    return SendWith(MSG_MORE, bytes, stall, what);
}

Result Connection::SendWith(int flags, std::string_view bytes, std::chrono::seconds stall, std::string_view what) {
    if (taken_ == written_) last_progress_ = Clock::now();  // the server has all before: a new wait starts
    while (!bytes.empty()) {
        ssize_t sent = send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | flags);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
            written_ += static_cast<std::uint64_t>(sent);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            Result waited = WaitWhileTaking(POLLOUT, stall, what);
            if (!waited.ok()) return waited;
            continue;
        }
        return Result::Fail(Error::ConnectionLost,
                            "connection lost while sending " + std::string(what) + " (" + std::strerror(errno) + ")");
    }
    return Result::Ok();
}

Result Connection::SendFile(int file, std::uint64_t count, std::chrono::seconds stall, std::string_view what,
                            std::uint64_t& sent) {
    if (taken_ == written_) last_progress_ = Clock::now();
    SigpipeHeldBack held_back;
    off_t offset = 0;
    sent = 0;
    while (sent < count) {
        std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(count - sent, 1u << 30));
        ssize_t moved = sendfile(fd_.get(), file, &offset, part);
        if (moved > 0) {
            sent += static_cast<std::uint64_t>(moved);
            written_ += static_cast<std::uint64_t>(moved);
            continue;
        }
        if (moved == 0) return Result::Ok();  // the file ended early
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            Result waited = WaitWhileTaking(POLLOUT, stall, what);
            if (!waited.ok()) return waited;
            continue;
        }
        if (errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN)
            return Result::Fail(Error::ConnectionLost, "connection lost while sending " + std::string(what) + " (" +
                                                           std::strerror(errno) + ")");
        return Result::Fail(Error::FileUnreadable, std::string("cannot read the file: ") + std::strerror(errno));
    }
    return Result::Ok();
}

Result Connection::AwaitTaken(std::chrono::seconds stall, std::string_view what) {
    // Waiting to read ends when the server answers, or, in the wait, once it has taken everything.
    taken_ = std::max(taken_, Taken());
    return WaitWhileTaking(POLLIN, stall, what);
}

int Connection::PendingError() const {
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

Result Connection::AwaitAllTaken(std::chrono::seconds stall, std::string_view what) {
    if (taken_ == written_) last_progress_ = Clock::now();
    const auto lost = [&](int error) {
        return Result::Fail(Error::ConnectionLost, "connection lost while sending " + std::string(what) + " (" +
                                                       std::strerror(error) + "): the server did not take all of it");
    };
    for (;;) {
        if (const int error = PendingError(); error != 0) return lost(error);
        int unacknowledged = 0;
        // Without the count (not a TCP socket) only the answer can tell.
        if (ioctl(fd_.get(), SIOCOUTQ, &unacknowledged) != 0) return Result::Ok();
        if (unacknowledged <= 0) return Result::Ok();
        if (std::uint64_t taken = Taken(); taken > taken_) {
            taken_ = taken;
            last_progress_ = Clock::now();
        }
        auto left = last_progress_ + stall - Clock::now();
        if (left <= Clock::duration::zero())
            return Result::Fail(Error::TimedOut, "the server stopped taking " + std::string(what) + " (nothing for " +
                                                     Seconds(stall) + ")");
        // No events asked for: the poll ends early only when the connection breaks.
        pollfd p{fd_.get(), 0, 0};
        auto slice = std::min<Clock::duration>(left, kProgressCheck);
        if (poll(&p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count())) > 0 &&
            (p.revents & (POLLERR | POLLHUP)) != 0) {
            const int error = PendingError();
            return lost(error != 0 ? error : ECONNRESET);
        }
    }
}

void Connection::WatchPeer(std::chrono::seconds interval) {
    constexpr long kLongestInterval = 32767;  // what TCP_KEEPIDLE takes
    const int seconds = static_cast<int>(std::clamp<long>(interval.count(), 1, kLongestInterval));
    const int probes = 3;
    const int on = 1;
    setsockopt(fd_.get(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    setsockopt(fd_.get(), IPPROTO_TCP, TCP_KEEPIDLE, &seconds, sizeof seconds);
    setsockopt(fd_.get(), IPPROTO_TCP, TCP_KEEPINTVL, &seconds, sizeof seconds);
    setsockopt(fd_.get(), IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
}

Result Connection::ReceiveByte(const Deadline& deadline, std::string_view what, unsigned char& byte) {
    for (;;) {
        ssize_t got = recv(fd_.get(), &byte, 1, 0);
        if (got == 1) return Result::Ok();
        if (got == 0)
            return Result::Fail(Error::ConnectionLost,
                                "the server closed the connection instead of acknowledging " + std::string(what));
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Result::Fail(Error::ConnectionLost, "connection lost waiting for the acknowledgement of " +
                                                           std::string(what) + " (" + std::strerror(errno) + ")");
        if (!WaitFor(fd_.get(), POLLIN, deadline))
            return Result::Fail(Error::TimedOut,
                                "no acknowledgement of " + std::string(what) + " within " + Seconds(deadline.length()));
    }
}

Result Connection::ReceiveUntilClosed(const Deadline& deadline, std::size_t limit, std::string& text) {
    char buffer[4096];
    while (text.size() < limit) {
        ssize_t got = recv(fd_.get(), buffer, std::min(sizeof buffer, limit - text.size()), 0);
        if (got > 0) {
            text.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got == 0) return Result::Ok();
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return Result::Fail(Error::ConnectionLost, std::string("connection lost (") + std::strerror(errno) + ")");
        if (!WaitFor(fd_.get(), POLLIN, deadline))
            return Result::Fail(Error::TimedOut,
                                "the server's answer did not end within " + Seconds(deadline.length()));
    }
    return Result::Ok();
}

}  // namespace lpd
