// SPDX-License-Identifier: Apache-2.0
// Running the whole program in a test: the program on the process's main
// thread (the one that opens the display), the user, through the robot, on
// another. Each run is a death test: the process ends with the program's own
// exit code, so tests check it as a user of the shell would.
#pragma once

#include "app/state/app_state.h"
#include "app/vantrel_main.h"
#include "kernel/dos.h"
#include "pm/robot/robot.h"
#include "pm/resource.h"
#include "resources/vantrel_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace apptest {

inline constexpr int USER_FAILED = 100;
inline constexpr int PROGRAM_DID_NOT_END = 101;

[[noreturn]] inline void UserFailed(const char* file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file, line, what.c_str());
    std::fflush(stderr);
    _exit(USER_FAILED);
}

// A check in the user's part; a failure ends the process with USER_FAILED.
#define USER_EXPECT(condition)                                                              \
    do {                                                                                    \
        if (!(condition)) ::apptest::UserFailed(__FILE__, __LINE__, "failed: " #condition); \
    } while (0)

// Where the test's files go: the system profile, configuration files. The
// test program's private temporary folder, the same in the death test's child
// as in the test itself; it is removed when the test ends.
inline std::string TestDir() {
    std::string dir = ::testing::TempDir();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The desktop's logo time: a number of milliseconds, or none for a missing setting.
inline void SetLogoTime(const std::string& dir, const char* value) {
    std::string path = dir + "/system.ini";
    std::ofstream profile(path);
    if (value) profile << "[PM_ControlPanel]\nLogoDisplayTime=" << value << "\n";
    setenv("VANTREL_SYSTEM_PROFILE", path.c_str(), 1);
}

inline void UseHelpLibrary(bool available) {
    // The library lives beside the program; without it the help path is empty.
    setenv("HELP", available ? VANTREL_BIN_DIR : "/nonexistent", 1);
}

inline int CountOf(const std::vector<std::string>& titles, const std::string& title) {
    return static_cast<int>(std::count(titles.begin(), titles.end(), title));
}

// The main window, once it is up.
inline HWND WaitForMainWindow() {
    HWND frame = pm::robot::WaitForWindow("Vantrel 0.11");
    USER_EXPECT(frame != 0);
    USER_EXPECT(frame == AppState.hwndFrame);
    return frame;
}

// The message box that must come now, with its text and the program's caption.
inline HWND ExpectBox(const std::string& text) {
    HWND box = pm::robot::WaitForMessageBox();
    USER_EXPECT(box != 0);
    if (pm::robot::MessageBoxText(box) != text)
        UserFailed(__FILE__, __LINE__, "box says: " + pm::robot::MessageBoxText(box));
    USER_EXPECT(pm::robot::MessageBoxCaption(box) == "VANTREL");
    return box;
}

// Runs the program; `user` acts meanwhile and must make it end. The program
// does not wait for its workers; with `awaitWorkers` the process ends only
// after they have, so what a late worker does is seen.
[[noreturn]] inline void RunVantrel(std::function<void()> user, bool awaitWorkers = false) {
    setenv("VANTREL_DISPLAY", "headless", 0);
    pm::UseProgramResources(&VantrelResources());
    std::thread([user = std::move(user)] {
        user();
        // The program must now end by itself.
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::fprintf(stderr, "the program did not end\n");
        _exit(PROGRAM_DID_NOT_END);
    }).detach();
    USHORT code = static_cast<USHORT>(VantrelMain());
    DosExit(awaitWorkers ? EXIT_THREAD : EXIT_PROCESS, code);
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        dir = TestDir();
        SetLogoTime(dir, "0");
        UseHelpLibrary(true);
    }
    std::string dir;
};

}  // namespace apptest
