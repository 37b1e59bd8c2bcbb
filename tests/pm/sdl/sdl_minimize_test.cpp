// SPDX-License-Identifier: Apache-2.0
// Minimising where no window manager runs, on real windows: nobody could
// bring an iconified window back, so Minimize is disabled there; a window
// that the program hides and shows again shows its whole picture.
#include "pm/driver.h"
#include "pm/robot/robot.h"
#include "pm/pm_test_support.h"

#include <gtest/gtest.h>

#include "screen_check.h"
#include "x_pointer.h"

namespace {

using namespace pm;

constexpr const char* kTitle = "Hide and show me";

MRESULT ColouredClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r{};
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinQueryWindowRect(hwnd, &r);
        WinFillRect(hps, &r, CLR_BACKGROUND);
        r.xRight /= 2;
        WinFillRect(hps, &r, CLR_BLUE);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

USHORT Attributes(HWND menu, USHORT command) {
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), MPFROMSHORT(MIA_DISABLED)));
}

TEST(SdlMinimize, WithoutAWindowManagerMinimizeIsDisabledAndAShownAgainWindowIsPainted) {
    setenv("VANTREL_DISPLAY", "sdl", 1);
    pmtest::ProgramThread program([] {
        HAB hab = pmtest::StartHeadless();
        WinRegisterClass(hab, "ColouredClient", ColouredClient, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ColouredClient", kTitle, 0, 0, 1, &client);
        WinSetWindowPos(frame, HWND_TOP, 100, 300, 320, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        pmtest::RunMessageLoop(hab);
        WinDestroyWindow(frame);
    });
    HWND frame = robot::WaitForWindow(kTitle);
    ASSERT_NE(frame, 0u);
    const unsigned long window = xtest::WindowWithTitle(kTitle);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(xtest::WaitUntilOnScreen(frame));
    ASSERT_FALSE(Driver()->CanMinimize()) << "the test's X server runs no window manager";

    // The button and the system menu's item are disabled, and the button does nothing.
    HWND buttons = WinWindowFromID(frame, FID_MINMAX);
    HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
    EXPECT_TRUE(Attributes(buttons, SC_MINIMIZE) & MIA_DISABLED);
    EXPECT_TRUE(Attributes(sysmenu, SC_MINIMIZE) & MIA_DISABLED);
    EXPECT_FALSE(Attributes(sysmenu, SC_MOVE) & MIA_DISABLED);
    RECTL r{};
    ASSERT_TRUE(WinSendMsg(buttons, MM_QUERYITEMRECT, MPFROM2SHORT(SC_MINIMIZE, FALSE), MPFROMP(&r)));
    xtest::PointAt(buttons, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    xtest::Xdotool({"click", "1"});
    robot::WaitIdle();
    EXPECT_TRUE(robot::IsVisible(frame));
    EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
    EXPECT_TRUE(xtest::WaitUntilOnScreen(frame));

    // Hidden and shown again by the program, it shows its picture at once.
    for (int round = 0; round < 3; ++round) {
        WinShowWindow(frame, FALSE);
        ASSERT_TRUE(robot::WaitUntil([&] { return !robot::IsVisible(frame); }));
        robot::WaitIdle();
        WinShowWindow(frame, TRUE);
        EXPECT_TRUE(xtest::WaitUntilOnScreen(frame)) << "round " << round;
    }
    xtest::SendCloseRequest(window);
    robot::WaitForWindowGone(kTitle, 5000);
}

}  // namespace
