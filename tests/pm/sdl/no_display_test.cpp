// SPDX-License-Identifier: Apache-2.0
// Without a display the window system declines, with one line that says why,
// and the program ends with exit code 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "x_session.h"

namespace {

struct NoDisplayCase {
    const char* name;
    const char* display;  // DISPLAY for the program; null: not set
    const char* reason;   // what the one line says after the common start
};

void PrintTo(const NoDisplayCase& c, std::ostream* os) { *os << (c.display ? c.display : "DISPLAY unset"); }

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, WinInitializeGivesZeroAndOneLineSaysWhy) {
    const NoDisplayCase& c = GetParam();
    std::vector<std::string> environment{"VANTREL_DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    environment.push_back(c.display ? std::string("DISPLAY=") + c.display : "DISPLAY");
    environment.push_back("LSAN_OPTIONS=print_suppressions=0:suppressions=" LSAN_SUPPRESSIONS);
    // With no session bus, SDL's D-Bus library forks to start one; under
    // ThreadSanitizer that has hung programs for good. A bus that leads
    // nowhere fails at once.
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vantrel-bus");
    xtest::ToolRun run = xtest::Run({NO_DISPLAY_PROGRAM}, environment);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "WinInitialize: 0\n");
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.err.rfind(std::string("vantrel: cannot open the display: ") + c.reason, 0), 0u) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Sdl, NoDisplay,
                         ::testing::Values(NoDisplayCase{"NotSet", nullptr, "no display (DISPLAY is not set)\n"},
                                           NoDisplayCase{"NoServer", ":4242", "cannot connect to the display :4242 ("}),
                         [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

}  // namespace
