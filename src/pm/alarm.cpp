// SPDX-License-Identifier: Apache-2.0
// The bell: rung through the driver and counted, so a test can see a beep.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"

#include <atomic>

namespace pm {
namespace {
std::atomic<int> errorBeeps{0};
std::atomic<int> allBeeps{0};
}  // namespace

int ErrorBeepCount() { return errorBeeps; }
int BeepCount() { return allBeeps; }
}  // namespace pm

BOOL WinAlarm(HWND, ULONG rgfType) {
    CritSecGate();
    if (rgfType == WA_ERROR) ++pm::errorBeeps;
    ++pm::allBeeps;
    if (pm::Driver()) pm::Driver()->Beep();
    return TRUE;
}
