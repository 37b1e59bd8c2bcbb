// SPDX-License-Identifier: Apache-2.0
// A network of the test's own: no other connection on the machine uses its
// ports, so a test can tell which source port lpr had to choose.
#pragma once

#include <string>

namespace lpd_test {

// Moves the calling thread (before it starts others) and the processes it
// starts later into a new network namespace whose loopback is up. Returns
// false with `why_not` when that cannot be done here.
bool EnterPrivateNetwork(std::string& why_not);

}  // namespace lpd_test
