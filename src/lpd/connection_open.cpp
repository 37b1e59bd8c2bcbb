// SPDX-License-Identifier: Apache-2.0
// Opening the connection. Every address of the server gets its chance: a new
// attempt starts every 250 ms while the earlier ones still wait (as RFC 8305
// does), so an address that never answers cannot use up the others' time.
#include "lpd/connection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace lpd {
namespace {

constexpr std::chrono::milliseconds kNextAttemptDelay{250};
constexpr int kFirstReservedPort = 721;
constexpr int kLastReservedPort = 731;
// Below this, ports belong to well-known services; a client takes none of them.
constexpr int kLowestSourcePort = 512;
constexpr int kFirstOrdinaryPort = 1024;

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// The source ports to try: those an LPD server expects first, then the rest
// of the privileged ports, from the top as other clients take them.
const std::vector<int>& SourcePorts() {
    static const std::vector<int> ports = [] {
        std::vector<int> list;
        for (int port = kFirstReservedPort; port <= kLastReservedPort; ++port) list.push_back(port);
        for (int port = kFirstOrdinaryPort - 1; port >= kLowestSourcePort; --port) {
            if (port < kFirstReservedPort || port > kLastReservedPort) list.push_back(port);
        }
        return list;
    }();
    return ports;
}

UniqueFd NewSocket(int family) {
    UniqueFd fd(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // The steps are small and each waits for its answer: none may wait in Nagle's
    // algorithm for the server's delayed acknowledgement.
    int on = 1;
    if (fd.valid()) setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

// Binds a reserved port. A port whose last connection is in TIME_WAIT can be
// bound again; connect() then refuses it only for that same server.
bool BindPort(int fd, int family, int port) {
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage local{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&local);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(static_cast<uint16_t>(port));
        in6->sin6_addr = in6addr_any;
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&local);
        in4->sin_family = AF_INET;
        in4->sin_port = htons(static_cast<uint16_t>(port));
        in4->sin_addr.s_addr = htonl(INADDR_ANY);
        length = sizeof *in4;
    }
    return bind(fd, reinterpret_cast<sockaddr*>(&local), length) == 0;
}

struct Attempt {
    UniqueFd fd;
    int family = AF_UNSPEC;
    int port = 0;  // the source port when it was chosen, 0 for an ordinary one
};

bool Underway(int fd, const addrinfo& address) {
    return connect(fd, address.ai_addr, address.ai_addrlen) == 0 || errno == EINPROGRESS || errno == EINTR;
}

// Starts connecting to `address`, from a privileged port while the process may
// bind one. Returns 0 with the attempt under way, or the errno of its failure.
int StartAttempt(const addrinfo& address, bool& may_reserve, Attempt& attempt) {
    attempt.family = address.ai_family;
    for (int port : SourcePorts()) {
        if (!may_reserve) break;
        UniqueFd fd = NewSocket(address.ai_family);
        if (!fd.valid()) return errno;
        if (!BindPort(fd.get(), address.ai_family, port)) {
            if (errno == EADDRINUSE) continue;
            if (errno == EACCES || errno == EPERM) may_reserve = false;
            break;
        }
        if (Underway(fd.get(), address)) {
            attempt.fd = std::move(fd);
            attempt.port = port;
            return 0;
        }
        if (errno == EADDRINUSE || errno == EADDRNOTAVAIL)
            continue;  // this port's last connection to this server lingers
        return errno;
    }
    UniqueFd fd = NewSocket(address.ai_family);
    if (!fd.valid()) return errno;
    if (!Underway(fd.get(), address)) return errno;
    attempt.fd = std::move(fd);
    return 0;
}

// The addresses in the order they are tried: the resolver's order, with the
// families taking turns, so a family that fails does not hold back the other.
std::vector<const addrinfo*> AttemptOrder(const addrinfo* list) {
    std::vector<const addrinfo*> first, other;
    for (const addrinfo* address = list; address != nullptr; address = address->ai_next)
        (address->ai_family == list->ai_family ? first : other).push_back(address);
    std::vector<const addrinfo*> order;
    for (std::size_t i = 0; i < std::max(first.size(), other.size()); ++i) {
        if (i < first.size()) order.push_back(first[i]);
        if (i < other.size()) order.push_back(other[i]);
    }
    return order;
}

// The last failure seen for each address family, in the order the families came.
class Failures {
public:
    void Add(int family, int error) {
        for (auto& [known, last] : failures_) {
            if (known == family) {
                last = error;
                return;
            }
        }
        failures_.push_back({family, error});
    }

    Result ToResult(std::chrono::seconds timeout) const {
        bool all_refused = true, timed_out = false;
        for (const auto& [family, error] : failures_) {
            all_refused = all_refused && error == ECONNREFUSED;
            timed_out = timed_out || error == ETIMEDOUT;
        }
        std::string details;
        for (const auto& [family, error] : failures_) {
            details += details.empty() ? " (" : "; ";
            details += std::string(family == AF_INET6  ? "IPv6: "
                                   : family == AF_INET ? "IPv4: "
                                                       : "") +
                       std::strerror(error);
        }
        details = failures_.size() > 1 ? details + ")" : "";
        if (all_refused) return Result::Fail(Error::ConnectionRefused, "connection refused" + details);
        if (timed_out)
            return Result::Fail(Error::TimedOut,
                                "no connection within " + std::to_string(timeout.count()) + " s" + details);
        int error = failures_.empty() ? EHOSTUNREACH : failures_.back().second;
        return Result::Fail(Error::ConnectFailed,
                            "cannot connect" + (details.empty() ? ": " + std::string(std::strerror(error)) : details));
    }

private:
    std::vector<std::pair<int, int>> failures_;
};

int MillisecondsUntil(Clock::time_point at) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

}  // namespace

Result Connection::Open(const ServerAddress& server, std::chrono::seconds timeout, Connection& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // The resolver bounds its own waits (its timeout and attempts in resolv.conf).
    int status = getaddrinfo(server.host.c_str(), server.port.c_str(), &hints, &found);
    if (status != 0) {
        std::string reason = status == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(status);
        if (status == EAI_AGAIN)
            return Result::Fail(Error::LookupFailed,
                                "cannot look up host '" + server.host + "' at the moment (" + reason + ")");
        return Result::Fail(Error::UnknownHost, "unknown host '" + server.host + "' (" + reason + ")");
    }
    std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
    const std::vector<const addrinfo*> order = AttemptOrder(list.get());

    Deadline deadline(timeout);
    Failures failures;
    std::vector<Attempt> pending;
    std::size_t next = 0;
    Clock::time_point next_start = Clock::now();
    bool may_reserve = true;
    for (;;) {
        bool more = next < order.size();
        if (more && (pending.empty() || Clock::now() >= next_start)) {
            Attempt attempt;
            failures.Add(order[next]->ai_family, ETIMEDOUT);  // keeps the families in the order they were tried
            if (int error = StartAttempt(*order[next++], may_reserve, attempt); error != 0) {
                failures.Add(attempt.family, error);
                continue;
            }
            pending.push_back(std::move(attempt));
            next_start = Clock::now() + kNextAttemptDelay;
            continue;
        }
        if (pending.empty()) break;
        if (deadline.Passed()) {
            for (const Attempt& attempt : pending) failures.Add(attempt.family, ETIMEDOUT);
            break;
        }
        std::vector<pollfd> fds;
        for (const Attempt& attempt : pending) fds.push_back({attempt.fd.get(), POLLOUT, 0});
        int wait = deadline.RemainingMs();
        if (more) wait = std::min(wait, MillisecondsUntil(next_start));
        if (poll(fds.data(), fds.size(), wait) <= 0) continue;
        for (std::size_t i = fds.size(); i-- > 0;) {
            if (fds[i].revents == 0) continue;
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(fds[i].fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
            if (error == 0) {
                out.fd_ = std::move(pending[i].fd);
                out.source_port_ = pending[i].port;
                return Result::Ok();
            }
            failures.Add(pending[i].family, error);
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return failures.ToResult(timeout);
}

}  // namespace lpd
