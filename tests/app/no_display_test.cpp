// SPDX-License-Identifier: Apache-2.0
// Vantrel started where no display can be opened: it ends at once with a
// failure code, which a launcher or a script can tell from a normal end, and
// one line on standard error that says why.
#include <gtest/gtest.h>

#include <algorithm>

#include "pm/sdl/x_session.h"

namespace {

TEST(NoDisplay, VantrelEndsWithAFailureCodeAndOneLineSayingWhy) {
    for (const char* display : {"DISPLAY", "DISPLAY=:4242"}) {
        SCOPED_TRACE(display);
        xtest::ToolRun run = xtest::Run({VANTREL_BIN_DIR "/vantrel"},
                                        {display, "VANTREL_DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                         // A bus that leads nowhere fails at once (SDL's D-Bus library
                                         // would otherwise try to start one).
                                         "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vantrel-bus",
                                         "LSAN_OPTIONS=print_suppressions=0:suppressions=" LSAN_SUPPRESSIONS});
        EXPECT_NE(run.exitCode, 0) << run.err;
        EXPECT_NE(run.exitCode, -1) << "it did not end by itself";
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("vantrel: cannot open the display: ", 0), 0u) << run.err;
    }
}

}  // namespace
