// SPDX-License-Identifier: Apache-2.0
// The name field outside the printer and server dialogs: letters and digits
// only, everything else refused with a beep, typed or pasted.
#include "app/state/app_state.h"
#include "app/name_field.h"
#include "app/vantrel_main.h"
#include "pm/driver.h"
#include "pm/robot/robot.h"
#include "pm/pm_test_support.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

namespace robot = pm::robot;

// Written by the program's thread in RunHost and read by the test's thread, hence atomic.
std::atomic<HWND> field{0};

// Closing only ends the message loop here. The window lives on until RunHost destroys it after the
// loop.
MRESULT HostProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CLOSE) {
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A window holding one name field, as the printer and server dialogs do.
void RunHost() {
    // The last argument 0 keeps a display that is already set, so the test can be run on another
    // one from outside.
    setenv("VANTREL_DISPLAY", "headless", 0);
    AppState.hab = WinInitialize(0);
    WinCreateMsgQueue(AppState.hab, 0);
    // Has to come before the field is created, since this registers the class it is made from.
    ASSERT_TRUE(RegisterWindowClasses());
    WinRegisterClass(AppState.hab, "Host", HostProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
    HWND client = 0;
    HWND host = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Host", "Names", 0, 0, 1, &client);
    WinSetWindowPos(host, HWND_TOP, 100, 100, 300, 120, SWP_MOVE | SWP_SIZE);
    HWND name = WinCreateWindow(client, NAME_FIELD_CLASS, "", WS_VISIBLE | ES_MARGIN, 10, 30, 200, 24, client, HWND_TOP,
                                400, nullptr, nullptr);
    // Far above the 4 characters typed in the tests, so a refusal there comes from the character
    // and not from the length.
    WinSendMsg(name, EM_SETTEXTLIMIT, MPFROMSHORT(24), nullptr);
    WinSetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, name);
    field = name;
    pmtest::RunMessageLoop(AppState.hab);
    WinDestroyWindow(host);
}

TEST(NameField, TakesLettersAndDigitsAndRefusesTheRestWithABeep) {
    pmtest::ProgramThread program(RunHost);
    ASSERT_NE(robot::WaitForWindow("Names"), 0u);
    robot::Type("a1B2");
    EXPECT_EQ(robot::Text(field), "a1B2");
    for (const char* refused : {" ", "-", ".", "_", "\xC3\xA9"}) {
        int beeps = robot::ErrorBeeps();
        robot::Type(refused);
        EXPECT_EQ(robot::Text(field), "a1B2") << refused;
        // One beep for each byte, not for each character: the last string is a single letter of
        // two bytes in UTF-8, so it must beep twice.
        EXPECT_EQ(robot::ErrorBeeps(), beeps + static_cast<int>(std::string(refused).size())) << refused;
    }
    // The keys that edit still work.
    robot::Key(VK_BACKSPACE);
    // Backspace has made "a1B" of "a1B2"; Home then goes to the front and Delete takes the "a",
    // which leaves "1B".
    robot::Key(VK_HOME);
    robot::Key(VK_DELETE);
    EXPECT_EQ(robot::Text(field), "1B");
    WinPostMsg(robot::FindWindow("Names"), WM_CLOSE, nullptr, nullptr);
}

// A paste by key or by message: taken without the white space around it, or
// refused whole with the beep.
TEST(NameField, APasteFollowsTheSameRuleAsTyping) {
    pmtest::ProgramThread program(RunHost);
    ASSERT_NE(robot::WaitForWindow("Names"), 0u);
    const struct {
        const char* clipboard;
        const char* shown;
        int beeps;
    } cases[] = {
        {" a1\r\n", "a1", 0},
        {"B2", "a1B2", 0},
        {"c-3", "a1B2", 1},
        {"c3.", "a1B2", 1},
    };
    for (const auto& c : cases) {
        pm::Driver()->SetClipboard(c.clipboard);
        int beeps = robot::ErrorBeeps();
        robot::Chord('v', KC_CTRL);
        EXPECT_EQ(robot::Text(field), c.shown) << c.clipboard;
        EXPECT_EQ(robot::ErrorBeeps() - beeps, c.beeps) << c.clipboard;
    }
    // The entry field's paste message, as a program would send it.
    pm::Driver()->SetClipboard("x_y");
    int beeps = robot::ErrorBeeps();
    WinSendMsg(field, EM_PASTE, nullptr, nullptr);
    EXPECT_EQ(robot::Text(field), "a1B2");
    EXPECT_EQ(robot::ErrorBeeps() - beeps, 1);
    pm::Driver()->SetClipboard("z9");
    WinSendMsg(field, EM_PASTE, nullptr, nullptr);
    EXPECT_EQ(robot::Text(field), "a1B2z9");
    WinPostMsg(robot::FindWindow("Names"), WM_CLOSE, nullptr, nullptr);
}

TEST(NameField, AcceleratorKeysDoNothingWhileItHasTheFocus) {
    pmtest::ProgramThread program(RunHost);
    HWND host = robot::WaitForWindow("Names");
    ASSERT_NE(host, 0u);
    robot::Key(VK_F4, KC_ALT);
    EXPECT_EQ(robot::FindWindow("Names"), host) << "Alt+F4 is no accelerator in a name field";
    // Elsewhere in the window it closes the window.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(host, FID_CLIENT));
    // The same key as before with the focus on the client, so only the focus can explain the
    // different result. HostProc gets WM_CLOSE and ends the loop.
    robot::Key(VK_F4, KC_ALT);
    EXPECT_TRUE(robot::WaitForWindowGone("Names"));
}

}  // namespace
