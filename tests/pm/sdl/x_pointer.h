// SPDX-License-Identifier: Apache-2.0
// Real X input for the tests on real windows: xdotool runs, and the pointer
// moved onto a point of a window given in the layer's own coordinates.
#pragma once

#include "pm/pm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "x_session.h"

namespace xtest {

// Runs xdotool with these arguments; a failure fails the running test.
inline void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    ToolRun run = Run(command);
    ASSERT_EQ(run.exitCode, 0) << "xdotool " << args.front() << ": " << run.err;
}

// Moves the X pointer onto the pixel that shows (x, y) of the window.
inline void PointAt(HWND hwnd, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    const LONG row = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y;
    Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(row)});
}

}  // namespace xtest
