// SPDX-License-Identifier: Apache-2.0
// Vantrel itself on a real X display: the logo, then the main window with its
// menu, closed from the window manager's close request.
#include <gtest/gtest.h>

// After GoogleTest: the X headers define macros that its names would meet.
#include "pm/gfx/png.h"
#include "pm/sdl/x_session.h"

#include <fstream>
#include <sys/wait.h>

namespace {

TEST(OnScreen, TheLogoThenTheMainWindowWithItsMenu) {
    std::string profile = ::testing::TempDir() + "/on_screen_profile.ini";
    std::ofstream(profile) << "[PM_ControlPanel]\nLogoDisplayTime=1500\n";
    pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        setenv("VANTREL_SYSTEM_PROFILE", profile.c_str(), 1);
        unsetenv("VANTREL_DISPLAY");  // the real display
        execl(VANTREL_BIN_DIR "/vantrel", "vantrel", nullptr);
        _exit(127);
    }
    pm::gfx::Surface screen;
    EXPECT_NE(xtest::WindowWithTitle("Vantrel 0.1"), 0ul) << "the logo";
    usleep(300000);
    ASSERT_TRUE(xtest::CaptureScreen(screen));
    pm::gfx::WritePng(screen, std::string(VANTREL_BIN_DIR) + "/../tests/on_screen_logo.png", screen.Bounds());
    unsigned long main = xtest::WindowWithTitle("Vantrel 0.11");
    EXPECT_NE(main, 0ul) << "the main window after the logo's time";
    usleep(300000);
    ASSERT_TRUE(xtest::CaptureScreen(screen));
    pm::gfx::WritePng(screen, std::string(VANTREL_BIN_DIR) + "/../tests/on_screen_main.png", screen.Bounds());
    EXPECT_TRUE(xtest::SendCloseRequest(main));
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a normal end";
}

}  // namespace
