// SPDX-License-Identifier: Apache-2.0
// Ports on loopback for tests: one that is free, or one that refuses.
#pragma once

namespace lpd_test {

// Binds a socket to a free port of 127.0.0.1 without listening on it: while
// `fd` stays open, connections to the port are refused. Throws when no port
// can be had.
int BindLoopbackPort(int& fd);

}  // namespace lpd_test
