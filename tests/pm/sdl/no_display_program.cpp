// SPDX-License-Identifier: Apache-2.0
// A program of the window system started where there may be no display: it
// says what WinInitialize gave and, given nothing, ends quietly.
#include "pm/pm.h"
#include "pm/sdl/sdl_driver.h"

#include <cstdio>

int main() {
    pm::LinkSdlDriver();
    HAB hab = WinInitialize(0);
    std::printf("WinInitialize: %lu\n", static_cast<unsigned long>(hab));
    if (hab == 0) return 0;
    WinTerminate(hab);
    return 1;
}
