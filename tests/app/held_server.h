// SPDX-License-Identifier: Apache-2.0
// A server that takes the connection and answers nothing until the test lets
// it go, when it resets the connection: a print that stays running.
#pragma once

#include "lpd/loopback_port.h"

#include <sys/socket.h>
#include <unistd.h>

namespace apptest {

class HeldServer {
public:
    HeldServer() {
        port_ = lpd_test::BindLoopbackPort(fd_);
        listen(fd_, 4);
    }
    ~HeldServer() { Release(); }
    HeldServer(const HeldServer&) = delete;
    HeldServer& operator=(const HeldServer&) = delete;
    int port() const { return port_; }
    void Release() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace apptest
