// SPDX-License-Identifier: Apache-2.0
// Real X input reaches the program's windows: xdotool types into an entry
// field, presses Tab and Enter, clicks a button, picks a menu item from a
// pull-down, scrolls and double-clicks a list, drags a frame by its title
// bar, and closes a window the way a window manager's close button does;
// the clipboard works from any thread.
#include "pm/control_owner.h"
#include "pm/driver.h"
#include "pm/robot/robot.h"
#include "pm/resource.h"

#include <gtest/gtest.h>

#include <mutex>

#include "screen_check.h"
#include "x_pointer.h"

namespace {

using namespace pm;
using pmtest::AddControl;
using pmtest::OwnerWindow;

using xtest::Xdotool;

using xtest::PointAt;

void PointAtCentre(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    PointAt(hwnd, swp.cx / 2, swp.cy / 2);
}

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override { setenv("VANTREL_DISPLAY", "sdl", 1); }
};

constexpr USHORT kField = 10;
constexpr USHORT kButton = 20;

void FieldAndButton(HAB, HWND owner) {
    AddControl(owner, WC_ENTRYFIELD, kField, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP, 10, 150, 300, 26);
    AddControl(owner, WC_BUTTON, kButton, "~Send", BS_PUSHBUTTON | WS_TABSTOP, 10, 20, 100, 30);
}

// Keys that reached the owner: virtual key codes of its WM_CHAR presses,
// leaving out Shift, which xdotool pressed for the capital letter.
std::vector<USHORT> KeysAtOwner(OwnerWindow& owner) {
    std::vector<USHORT> keys;
    for (const testsupport::Received& r : owner.log().Of(WM_CHAR)) {
        if (HIUSHORT(r.mp2) != VK_SHIFT) keys.push_back(HIUSHORT(r.mp2));
    }
    return keys;
}

TEST_F(SdlInput, TypingKeysAndAClickArriveFromTheXServer) {
    OwnerWindow owner(FieldAndButton);
    ASSERT_NE(owner.hwnd(), 0u);
    HWND field = owner.Control(kField);
    HWND button = owner.Control(kButton);
    WinSetFocus(HWND_DESKTOP, field);
    robot::WaitIdle();

    const unsigned long window = xtest::WindowWithTitle(pmtest::kOwnerTitle);
    ASSERT_NE(window, 0u) << "one native window with the owner's title";
    Xdotool({"windowfocus", "--sync", std::to_string(window)});

    // Typed text, once each (the space bar too), corrected with Backspace.
    Xdotool({"type", "--delay", "15", "Hello wurld"});
    Xdotool({"key", "--delay", "15", "BackSpace", "BackSpace", "BackSpace", "BackSpace"});
    Xdotool({"type", "--delay", "15", "orld"});
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Text(field) == "Hello world"; }, 5000))
        << "the field holds \"" << robot::Text(field) << "\"";

    // Tab and Enter are not the field's: they go on to its owner.
    Xdotool({"key", "--delay", "15", "Tab", "Return"});
    EXPECT_TRUE(robot::WaitUntil([&] { return KeysAtOwner(owner).size() >= 2; }, 5000));
    EXPECT_EQ(KeysAtOwner(owner), (std::vector<USHORT>{VK_TAB, VK_NEWLINE}));

    // A click where the screen shows the button presses it.
    PointAtCentre(button);
    Xdotool({"click", "1"});
    EXPECT_TRUE(robot::WaitUntil([&] { return !owner.log().Of(WM_COMMAND).empty(); }, 5000));
    auto commands = owner.log().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOUSHORT(commands[0].mp1), kButton);
    EXPECT_EQ(commands[0].mp2, MAKEULONG(CMDSRC_PUSHBUTTON, TRUE)) << "pressed with the mouse";
    EXPECT_EQ(robot::Focus(), button);

    // The close button of a window manager ends the program's message loop.
    ASSERT_TRUE(xtest::SendCloseRequest(window));
    EXPECT_TRUE(robot::WaitForWindowGone(pmtest::kOwnerTitle, 5000));
}

// The X clipboard is the driver thread's, but any thread may use it: here
// the test's thread stands for a worker of the program.
TEST_F(SdlInput, ClipboardServesTheProgramThreadAndOtherThreads) {
    OwnerWindow owner(FieldAndButton);
    HWND field = owner.Control(kField);
    robot::Click(field);

    // What another thread put there is there once the call returns, every
    // time: a paste straight after finds it.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string text = "from worker " + std::to_string(round);
        WinSetWindowText(field, "");
        Driver()->SetClipboard(text);
        robot::Chord('v', KC_CTRL);
        ASSERT_EQ(robot::Text(field), text);
    }

    WinSetWindowText(field, "from the field");
    robot::Key(VK_END, KC_SHIFT);
    robot::Chord('c', KC_CTRL);
    EXPECT_EQ(Driver()->Clipboard(), "from the field");
}

constexpr USHORT kList = 30;

// The list's notification codes (WM_CONTROL) in order.
std::vector<USHORT> ListNotifications(OwnerWindow& owner) {
    std::vector<USHORT> codes = owner.log().Notifications(kList);
    std::erase_if(codes, [](USHORT code) { return code == LN_SETFOCUS || code == LN_KILLFOCUS || code == LN_SCROLL; });
    return codes;
}

TEST_F(SdlInput, WheelScrollsAListAndADoubleClickEntersAnItem) {
    OwnerWindow owner([](HAB, HWND w) { AddControl(w, WC_LISTBOX, kList, "", WS_TABSTOP, 10, 10, 300, 200); });
    HWND list = owner.Control(kList);
    for (int i = 0; i < 60; ++i) {
        const std::string item = "Printer " + std::to_string(i);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
    }
    ASSERT_NE(xtest::WindowWithTitle(pmtest::kOwnerTitle), 0u);
    auto top = [&] { return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr))); };

    // Button 5 turns the wheel towards the user: further down the list.
    PointAtCentre(list);
    Xdotool({"click", "--repeat", "3", "--delay", "30", "5"});
    EXPECT_TRUE(robot::WaitUntil([&] { return top() > 0; }, 5000));
    const SHORT scrolled = top();
    Xdotool({"click", "4"});
    EXPECT_TRUE(robot::WaitUntil([&] { return top() < scrolled; }, 5000)) << "back up from " << scrolled;
    EXPECT_TRUE(ListNotifications(owner).empty()) << "the wheel selects nothing";

    // Two quick clicks: the first selects, the second is the double click.
    Xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
    EXPECT_TRUE(robot::WaitUntil([&] { return ListNotifications(owner).size() >= 2; }, 5000));
    EXPECT_EQ(ListNotifications(owner), (std::vector<USHORT>{LN_SELECT, LN_ENTER}));
    EXPECT_NE(robot::ListSelection(list), LIT_NONE);
}

constexpr const char* kFrameTitle = "Menu and title bar";
constexpr USHORT kFile = 100, kNew = 101, kOpen = 102;

const ResourceModule& MenuResources() {
    static const ResourceModule module = [] {
        ResourceModule m;
        m.menus.push_back(MenuTemplate{1,
                                       {{kFile,
                                         "~File",
                                         static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU),
                                         0,
                                         {{kNew, "~New", MIS_TEXT, 0, {}}, {kOpen, "~Open...", MIS_TEXT, 0, {}}}}}});
        return m;
    }();
    return module;
}

std::mutex commandsMutex;
std::vector<USHORT> clientCommands;

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) {
        std::lock_guard lock(commandsMutex);
        clientCommands.push_back(SHORT1FROMMP(mp1));
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::vector<USHORT> ClientCommands() {
    std::lock_guard lock(commandsMutex);
    return clientCommands;
}

HWND SubmenuOf(HWND menu, USHORT id) {
    MENUITEM item{};
    return WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item)) ? item.hwndSubMenu : 0;
}

void PointAtItem(HWND menu, USHORT id) {
    RECTL r{};
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)));
    PointAt(menu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
}

TEST_F(SdlInput, MenuItemFromThePullDownAndTitleBarDrag) {
    pmtest::ProgramThread program([] {
        HAB hab = pmtest::StartHeadless();
        UseProgramResources(&MenuResources());
        WinRegisterClass(hab, "MenuClient", ClientProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "MenuClient", kFrameTitle, 0, 0, 1, &client);
        WinSetWindowPos(frame, HWND_TOP, 150, 200, 460, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        pmtest::RunMessageLoop(hab);
        WinDestroyWindow(frame);
    });
    HWND frame = robot::WaitForWindow(kFrameTitle);
    ASSERT_NE(frame, 0u);
    HWND bar = WinWindowFromID(frame, FID_MENU);
    HWND fileMenu = SubmenuOf(bar, kFile);
    ASSERT_NE(fileMenu, 0u);
    const unsigned long window = xtest::WindowWithTitle(kFrameTitle);
    ASSERT_NE(window, 0u);
    // The window is mapped once its picture is ready: a click before that
    // reaches nothing.
    ASSERT_TRUE(xtest::WaitUntilOnScreen(frame));

    // The pull-down is a native window of its own, where the layer put it.
    PointAtItem(bar, kFile);
    Xdotool({"click", "1"});
    ASSERT_TRUE(robot::WaitUntil([&] { return robot::IsVisible(fileMenu); }, 5000));
    ASSERT_TRUE(xtest::WaitUntilOnScreen(fileMenu));
    PointAtItem(fileMenu, kOpen);
    Xdotool({"click", "1"});
    EXPECT_TRUE(robot::WaitUntil([&] { return !ClientCommands().empty(); }, 5000));
    EXPECT_EQ(ClientCommands(), std::vector<USHORT>{kOpen});

    // Dragged by its title bar, the frame follows the pointer exactly, on
    // the screen as in the layer.
    SWP before{};
    WinQueryWindowPos(frame, &before);
    PointAtCentre(WinWindowFromID(frame, FID_TITLEBAR));
    Xdotool({"mousedown", "1"});
    for (int step = 0; step < 6; ++step) Xdotool({"mousemove_relative", "--sync", "--", "10", "7"});
    Xdotool({"mouseup", "1"});
    SWP after{};
    EXPECT_TRUE(robot::WaitUntil(
        [&] {
            WinQueryWindowPos(frame, &after);
            return after.x == before.x + 60 && after.y == before.y - 42;
        },
        5000))
        << "moved by " << after.x - before.x << ", " << after.y - before.y;
    const LONG top = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (after.y + after.cy);
    const std::string position = "Position: " + std::to_string(after.x) + "," + std::to_string(top) + " ";
    std::string geometry;
    EXPECT_TRUE(robot::WaitUntil(
        [&] {
            geometry = xtest::Run({"xdotool", "getwindowgeometry", std::to_string(window)}).out;
            return geometry.find(position) != std::string::npos;
        },
        5000))
        << geometry;

    ASSERT_TRUE(xtest::SendCloseRequest(window));
    EXPECT_TRUE(robot::WaitForWindowGone(kFrameTitle, 5000));
}

}  // namespace
