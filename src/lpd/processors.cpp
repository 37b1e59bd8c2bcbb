// SPDX-License-Identifier: Apache-2.0
// How many processors this process may run on.
#include "lpd/processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace lpd {

unsigned AvailableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace lpd
