// Shared set-up for window-system tests: a headless display, and a thread with
// an anchor block and a queue.
#pragma once

#include "pm/pm.h"

#include <cstdlib>
#include <vector>

namespace pmtest {

inline HAB StartHeadless(HMQ* hmq = nullptr) {
    setenv("VANTREL_DISPLAY", "headless", 1);
    HAB hab = WinInitialize(0);
    HMQ queue = WinCreateMsgQueue(hab, 0);
    if (hmq) *hmq = queue;
    return hab;
}

// A record of the messages a window received, for sequence checks.
struct Received {
    HWND hwnd;
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
};

}  // namespace pmtest
