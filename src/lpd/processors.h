// SPDX-License-Identifier: Apache-2.0
// How many processors this process may run on: the threads that read a file
// side by side are sized by it.
#pragma once

namespace lpd {

// The processors in this process's affinity mask (taskset, a container's CPU
// set), which may be far fewer than the machine has; at least 1.
unsigned AvailableProcessors();

}  // namespace lpd
