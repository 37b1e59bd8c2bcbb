// SPDX-License-Identifier: Apache-2.0
// What the process holds, counted before and after a long run to prove that
// nothing was left behind: threads, segments, windows and open files.
#pragma once

#include "kernel/dos.h"
#include "pm/robot/robot.h"

#include <array>
#include <cstdio>
#include <filesystem>

namespace programtest {

inline int EntriesIn(const char* folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

inline int LiveSegments() {
    int count = 0;
    for (ULONG sel = 1; sel <= 0xFFFF; ++sel) count += SegmentSize(static_cast<SEL>(sel)) != 0;
    return count;
}

// Threads, segments, windows of any kind (object windows too) and open files.
using ProcessHoldings = std::array<int, 4>;

inline ProcessHoldings WhatTheProcessHolds() {
    return {EntriesIn("/proc/self/task"), LiveSegments(), pm::robot::WindowCount(), EntriesIn("/proc/self/fd")};
}

// Waits until the process holds what it held before; says what differs when it does not.
inline bool HoldsAgain(const ProcessHoldings& before) {
    ProcessHoldings after{};
    if (pm::robot::WaitUntil([&] { return (after = WhatTheProcessHolds()) == before; })) return true;
    std::fprintf(stderr, "threads, segments, windows, files: before %d %d %d %d, after %d %d %d %d\n", before[0],
                 before[1], before[2], before[3], after[0], after[1], after[2], after[3]);
    return false;
}

}  // namespace programtest
