// SPDX-License-Identifier: Apache-2.0
// Menus under real X input with no window manager: Alt+letter opens its
// pull-down and keeps it open, the pointer highlights what it rests on and
// slides from one pull-down to the next.
#include "pm/robot/robot.h"
#include "pm/menu.h"
#include "pm/pm_test_support.h"
#include "pm/resource.h"

#include <gtest/gtest.h>

#include <thread>

#include "screen_check.h"
#include "x_pointer.h"

namespace {

using namespace pm;

using xtest::Xdotool;

using xtest::PointAt;

// Aims at the middle of the item's rectangle, in the menu's own coordinates. ASSERT_TRUE leaves
// only this helper: when the query fails, the failure is recorded, the pointer stays put and the
// calling test goes on.
void PointAtItem(HWND menu, USHORT id) {
    RECTL r{};
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)));
    PointAt(menu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
}

constexpr const char* kTitle = "Menus by hand";
constexpr USHORT kFile = 100, kNew = 101, kOpen = 102, kOptions = 200, kFirst = 201, kSecond = 202;

const ResourceModule& Resources() {
    static const ResourceModule module = [] {
        ResourceModule m;
        // Combining the flags gives a wider integer, which the braces below would refuse to narrow
        // without the cast.
        const auto sub = static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU);
        // Template id 1 is the resource id passed to WinCreateStdWindow, where FCF_MENU asks for
        // the menu. The tilde marks the letter for Alt: F for File, but p for Options.
        m.menus.push_back(MenuTemplate{
            1,
            {{kFile, "~File", sub, 0, {{kNew, "~New", MIS_TEXT, 0, {}}, {kOpen, "~Open...", MIS_TEXT, 0, {}}}},
             {kOptions,
              "O~ptions",
              sub,
              0,
              {{kFirst, "~First", MIS_TEXT, 0, {}}, {kSecond, "~Second", MIS_TEXT, 0, {}}}}}});
        return m;
    }();
    return module;
}

// The menu's highlighted item, asked of the menu's own thread.
USHORT HighlightedItem(HWND menu) {
    // FALSE keeps the question to this menu, so the bar answers with its own item even while a
    // pull-down is open.
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE), nullptr));
}

// Gives 0 when the menu has no such item, and also when the item has no pull-down.
HWND SubmenuOf(HWND menu, USHORT id) {
    MENUITEM item{};
    return WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item)) ? item.hwndSubMenu : 0;
}

// Each test gets its own program thread and frame, so no open menu or moved window carries over to
// the next.
class SdlMenu : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VANTREL_DISPLAY", "sdl", 1);
        program_ = std::make_unique<pmtest::ProgramThread>([] {
            HAB hab = pmtest::StartHeadless();
            // Has to come before the frame is created, since that is when the menu is loaded.
            UseProgramResources(&Resources());
            WinRegisterClass(hab, "MenuClient", WinDefWindowProc, 0, 0);
            ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
            HWND client = 0;
            HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "MenuClient", kTitle, 0, 0, 1, &client);
            // Placed, sized and shown in one call: the frame was created without WS_VISIBLE, so it
            // first appears where the tests expect it.
            WinSetWindowPos(frame, HWND_TOP, 150, 200, 460, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
            pmtest::RunMessageLoop(hab);
            WinDestroyWindow(frame);
        });
        frame_ = robot::WaitForWindow(kTitle);
        ASSERT_NE(frame_, 0u);
        bar_ = WinWindowFromID(frame_, FID_MENU);
        window_ = xtest::WindowWithTitle(kTitle);
        ASSERT_NE(window_, 0u);
        Xdotool({"windowfocus", "--sync", std::to_string(window_)});
        // A key or click in the very moment the window takes the keyboard
        // may reach it before the window knows it has it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when window_ may still be 0. The
        // close request goes first because it ends the message loop; the thread object is
        // destroyed last.
        if (window_) xtest::SendCloseRequest(window_);
        robot::WaitForWindowGone(kTitle, 5000);
        program_.reset();
    }

    std::unique_ptr<pmtest::ProgramThread> program_;
    HWND frame_ = 0, bar_ = 0;
    unsigned long window_ = 0;
};

// A pull-down that is open now and still open a moment later.
bool StaysOpen(HWND pulldown) {
    // Seeing the pull-down once is not enough: with Alt+letter the release of Alt follows, and Alt
    // by itself also enters and leaves the menu. The pause and WaitIdle let such late events
    // arrive before the second look.
    if (!robot::WaitUntil([&] { return robot::IsVisible(pulldown); }, 3000)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    robot::WaitIdle();
    return robot::IsVisible(pulldown);
}

TEST_F(SdlMenu, AltLetterOpensItsPullDownEveryTime) {
    HWND file = SubmenuOf(bar_, kFile);
    for (int round = 0; round < 20; ++round) {
        Xdotool({"key", "alt+f"});
        ASSERT_TRUE(StaysOpen(file)) << "round " << round;
        // Esc steps back to the bar, and once more leaves the menu.
        Xdotool({"key", "Escape"});
        ASSERT_TRUE(robot::WaitUntil([&] { return !robot::IsVisible(file); }, 3000)) << "round " << round;
        EXPECT_EQ(robot::Focus(), bar_) << "round " << round;
        Xdotool({"key", "Escape"});
        // The next round's Alt+F must start from outside the menu, so the bar has to lose the
        // focus first.
        ASSERT_TRUE(robot::WaitUntil([&] { return robot::Focus() != bar_; }, 3000)) << "round " << round;
    }
}

TEST_F(SdlMenu, AltAloneAndF10EnterTheBar) {
    Xdotool({"key", "alt"});
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Focus() == bar_; }, 3000));
    EXPECT_EQ(HighlightedItem(bar_), kFile);
    Xdotool({"key", "alt"});
    // Waiting for the bar to be left makes sure that F10 enters it afresh.
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Focus() != bar_; }, 3000)) << "Alt again leaves";

    Xdotool({"key", "F10"});
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Focus() == bar_; }, 3000));
    Xdotool({"key", "Down"});
    EXPECT_TRUE(StaysOpen(SubmenuOf(bar_, kFile)));
}

TEST_F(SdlMenu, PointerHighlightsAndSlidesBetweenPullDowns) {
    HWND file = SubmenuOf(bar_, kFile);
    HWND options = SubmenuOf(bar_, kOptions);
    PointAtItem(bar_, kFile);
    Xdotool({"click", "1"});
    ASSERT_TRUE(StaysOpen(file));
    // Visible in the layer is not yet mapped by the X server, and the pointer can only reach a
    // mapped window.
    ASSERT_TRUE(xtest::WaitUntilOnScreen(file));

    PointAtItem(file, kOpen);
    EXPECT_TRUE(robot::WaitUntil([&] { return HighlightedItem(file) == kOpen; }, 3000))
        << "the item under the pointer is highlighted";

    PointAtItem(bar_, kOptions);
    // Both conditions sit in one test, so a moment with both pull-downs open, or neither, does not
    // pass.
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::IsVisible(options) && !robot::IsVisible(file); }, 3000))
        << "sliding along the bar switches pull-downs";
    ASSERT_TRUE(xtest::WaitUntilOnScreen(options));
    PointAtItem(options, kSecond);
    EXPECT_TRUE(robot::WaitUntil([&] { return HighlightedItem(options) == kSecond; }, 3000));
}

// The X window's top-left corner as xdotool reports it.
std::string NativePosition(unsigned long window) {
    std::string geometry = xtest::Run({"xdotool", "getwindowgeometry", std::to_string(window)}).out;
    const size_t at = geometry.find("Position: ");
    // For "Window 123\n  Position: 150,268 (screen: 0)" at is 13, the text starts at 23, the next
    // space is at 30, and 30 - 13 - 10 = 7 characters give "150,268". Without a match the whole
    // output is returned, so the failure message shows it.
    return at == std::string::npos ? geometry : geometry.substr(at + 10, geometry.find(' ', at + 10) - at - 10);
}

TEST_F(SdlMenu, SystemMenuMoveByTheKeyboard) {
    SWP before{};
    WinQueryWindowPos(frame_, &before);
    Xdotool({"key", "alt+space"});
    HWND pulldown = SubmenuOf(WinWindowFromID(frame_, FID_SYSMENU), SC_SYSMENU);
    ASSERT_TRUE(StaysOpen(pulldown));
    EXPECT_EQ(HighlightedItem(pulldown), SC_MOVE);
    // m chooses Move, the arrows shift the frame and Return ends the move.
    Xdotool({"key", "--delay", "30", "m", "Right", "Right", "Down", "Return"});
    SWP after{};
    EXPECT_TRUE(robot::WaitUntil(
        [&] {
            WinQueryWindowPos(frame_, &after);
            // A changed x alone could be seen after the first Right, with keys still to come, so
            // the focus must have left the frame too.
            return robot::Focus() != frame_ && after.x != before.x;
        },
        5000));
    const LONG step = after.x - before.x;
    EXPECT_GT(step, 0);
    EXPECT_EQ(after.x - before.x, step);
    // y grows upwards, so Down lowers it: if two Rights add 20 to x, one Down takes 10 from y.
    EXPECT_EQ(after.y - before.y, -step / 2) << "two steps right, one down";
    // X counts from the top of the screen to the window's upper edge. On a screen 768 high, a
    // frame at y 200 and 300 high has its top at 768 - 500 = 268.
    const LONG top = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (after.y + after.cy);
    const std::string expected = std::to_string(after.x) + "," + std::to_string(top);
    EXPECT_TRUE(robot::WaitUntil([&] { return NativePosition(window_) == expected; }, 5000))
        << NativePosition(window_) << " instead of " << expected;
}

}  // namespace
