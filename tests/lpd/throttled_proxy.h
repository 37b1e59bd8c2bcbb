// SPDX-License-Identifier: Apache-2.0
// A proxy on loopback that passes a client's bytes on to a server at a fixed
// rate, as a slow print server or a slow link takes them; the server's answers
// go back at once. One connection at a time, in a thread of the test.
#pragma once

#include <cstddef>
#include <string>
#include <thread>

namespace lpd_test {

class ThrottledProxy {
public:
    ThrottledProxy(int server_port, std::size_t bytes_per_second);
    ~ThrottledProxy();
    ThrottledProxy(const ThrottledProxy&) = delete;
    ThrottledProxy& operator=(const ThrottledProxy&) = delete;

    // The proxy as lpr's -s option names it.
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    void Serve();
    void Relay(int client);

    int server_port_;
    std::size_t bytes_per_second_;
    int listen_fd_ = -1;
    int stop_pipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace lpd_test
