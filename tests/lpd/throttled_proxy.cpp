// SPDX-License-Identifier: Apache-2.0
// The throttled proxy: every 10 ms it passes on what the rate allows.
#include "throttled_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace lpd_test {
namespace {

// Relays one connection at a time between a client and a server on loopback, holding back only the
// bytes that go to the server. Serve runs on the proxy's own thread and hands each accepted client
// to Relay. The destructor ends both through one byte in the stop pipe: nobody reads it, so it
// wakes the poll in Relay and then the one in Serve.
constexpr auto kTick = std::chrono::milliseconds(10);

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// send may take only part of the data, so the loop goes on with the rest. MSG_NOSIGNAL makes a
// closed peer an error return, not a SIGPIPE that would kill the test.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

ThrottledProxy::ThrottledProxy(int server_port, std::size_t bytes_per_second)
    : server_port_(server_port), bytes_per_second_(bytes_per_second) {
    if (pipe2(stop_pipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    listen_fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    // Binding to port 0 lets the kernel choose a free port, which getsockname reads back.
    if (bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listen_fd_, 8) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port_ = ntohs(address.sin_port);
    // Started last, because Serve uses the listening socket and the pipe at once.
    thread_ = std::thread(&ThrottledProxy::Serve, this);
}

ThrottledProxy::~ThrottledProxy() {
    char stop = 1;
    // Without the byte, join could wait forever.
    if (write(stop_pipe_[1], &stop, 1) != 1) std::abort();
    thread_.join();
    close(listen_fd_);
    close(stop_pipe_[0]);
    close(stop_pipe_[1]);
}

void ThrottledProxy::Serve() {
    for (;;) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents != 0) return;
        int client = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        Relay(client);
        close(client);
    }
}

void ThrottledProxy::Relay(int client) {
    int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(server_port_);
    if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(server);
        return;
    }
    // At 100000 bytes a second a tick allows 100000 * 10 / 1000 = 1000 bytes. Rates below 100
    // would round down to 0 and pass nothing, so they get one byte a tick.
    const std::size_t per_tick = std::max<std::size_t>(1, bytes_per_second_ * kTick.count() / 1000);
    auto next_tick = std::chrono::steady_clock::now();
    std::size_t allowance = 0;
    char buffer[64 * 1024];
    for (;;) {
        auto now = std::chrono::steady_clock::now();
        if (now >= next_tick) {
            // Set, not added to, so that an idle client saves up no burst.
            allowance = per_tick;
            next_tick = now + kTick;
        }
        // With the allowance spent, POLLIN is left out for the client; its waiting bytes would
        // otherwise wake poll over and over until the next tick.
        pollfd fds[3] = {{client, static_cast<short>(allowance > 0 ? POLLIN : 0), 0},
                         {server, POLLIN, 0},
                         {stop_pipe_[0], POLLIN, 0}};
        // The cast rounds down, so one more millisecond keeps poll from waking just before the
        // tick.
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - now).count() + 1;
        if (poll(fds, 3, static_cast<int>(wait)) < 0) continue;
        if (fds[2].revents != 0) break;
        if (fds[1].revents != 0) {
            ssize_t got = recv(server, buffer, sizeof buffer, 0);
            if (got <= 0 || !SendAll(client, buffer, static_cast<std::size_t>(got))) break;
        }
        if (fds[0].revents != 0) {
            ssize_t got = recv(client, buffer, std::min(allowance, sizeof buffer), 0);
            if (got <= 0 || !SendAll(server, buffer, static_cast<std::size_t>(got))) break;
            allowance -= static_cast<std::size_t>(got);
        }
    }
    close(server);
}

}  // namespace lpd_test
