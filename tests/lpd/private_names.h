// SPDX-License-Identifier: Apache-2.0
// A name service of the test's own: in a private mount namespace, files of the
// test's own take the place of /etc/hosts and /etc/nsswitch.conf, so that a
// name resolves as the test says and nothing of the machine changes.
#pragma once

#include <string>

#include "temp_dir.h"

namespace lpd_test {

// Moves the calling process (before it starts threads) and the processes it
// starts later into a mount namespace where /etc/hosts holds `hosts` and the
// name service looks host names up through `sources` ("files", "files dns");
// the rest of the name service stays as the machine has it.
// Returns false with `why_not` when that cannot be done here.
bool UsePrivateNames(const TempDir& dir, const std::string& hosts, const std::string& sources, std::string& why_not);

}  // namespace lpd_test
