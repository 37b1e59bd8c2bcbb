// Connecting to an LPD server and moving bytes with deadlines. The socket is
// non-blocking; every wait is a poll() bounded by the step's deadline.
#include "lpd/connection.h"

#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>

namespace lpd {
namespace {

constexpr int kFirstReservedPort = 721;
constexpr int kLastReservedPort = 731;

// How often a wait looks whether the server has taken more bytes. A socket
// reports itself writable only once much of its buffer is free, which a slow
// reader can take longer than the stall time to free.
constexpr std::chrono::milliseconds kProgressCheck{100};

std::string Seconds(std::chrono::seconds s) { return std::to_string(s.count()) + " s"; }

struct AddrInfoDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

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

// Connects fd, returning 0 or the errno of the failure (ETIMEDOUT at the deadline).
int ConnectBefore(int fd, const sockaddr* address, socklen_t length, const Deadline& deadline) {
  if (connect(fd, address, length) == 0) return 0;
  if (errno != EINPROGRESS && errno != EINTR) return errno;
  if (!WaitFor(fd, POLLOUT, deadline)) return ETIMEDOUT;
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
  return error;
}

UniqueFd NewSocket(int family) {
  return UniqueFd(socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

bool BindPort(int fd, const addrinfo& address, int port) {
  sockaddr_storage local{};
  socklen_t length = 0;
  if (address.ai_family == AF_INET6) {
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

// Connects to one address, first from the reserved ports while the process may
// bind them. A port still held by an earlier connection (TIME_WAIT keeps them
// for minutes) is skipped; when all are taken an ordinary port is used.
int ConnectToAddress(const addrinfo& address, const Deadline& deadline, bool& may_reserve,
                     UniqueFd& out) {
  for (int port = kFirstReservedPort; may_reserve && port <= kLastReservedPort; ++port) {
    UniqueFd fd = NewSocket(address.ai_family);
    if (!fd.valid()) return errno;
    if (!BindPort(fd.get(), address, port)) {
      if (errno == EACCES || errno == EPERM) may_reserve = false;
      if (errno == EADDRINUSE) continue;
      break;
    }
    int error = ConnectBefore(fd.get(), address.ai_addr, address.ai_addrlen, deadline);
    if (error == EADDRINUSE || error == EADDRNOTAVAIL) continue;
    if (error == 0) out = std::move(fd);
    return error;
  }
  UniqueFd fd = NewSocket(address.ai_family);
  if (!fd.valid()) return errno;
  int error = ConnectBefore(fd.get(), address.ai_addr, address.ai_addrlen, deadline);
  if (error == 0) out = std::move(fd);
  return error;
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
    return Result::Fail(Error::UnknownHost, "unknown host '" + server.host + "' (" + reason + ")");
  }
  std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);

  Deadline deadline(timeout);
  bool may_reserve = true;
  bool all_refused = true;
  int last_error = 0;
  for (const addrinfo* address = list.get(); address != nullptr; address = address->ai_next) {
    int error = ConnectToAddress(*address, deadline, may_reserve, out.fd_);
    if (error == 0) return Result::Ok();
    last_error = error;
    if (error != ECONNREFUSED) all_refused = false;
    if (deadline.Passed()) break;
  }
  if (last_error == ETIMEDOUT || deadline.Passed())
    return Result::Fail(Error::TimedOut, "no connection within " + Seconds(deadline.length()));
  if (all_refused)
    return Result::Fail(Error::ConnectionRefused, "connection refused");
  return Result::Fail(Error::ConnectFailed, std::string("cannot connect: ") + std::strerror(last_error));
}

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
  if (taken_ == written_) last_progress_ = Clock::now();  // the server has all before: a new wait starts
  while (!bytes.empty()) {
    ssize_t sent = send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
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
    return Result::Fail(Error::ConnectionLost, "connection lost while sending " + std::string(what) +
                                                   " (" + std::strerror(errno) + ")");
  }
  return Result::Ok();
}

Result Connection::AwaitTaken(std::chrono::seconds stall, std::string_view what) {
  // Waiting to read ends when the server answers, or, in the wait, once it has taken everything.
  taken_ = std::max(taken_, Taken());
  return WaitWhileTaking(POLLIN, stall, what);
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
      return Result::Fail(Error::TimedOut, "no acknowledgement of " + std::string(what) + " within " +
                                               Seconds(deadline.length()));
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
