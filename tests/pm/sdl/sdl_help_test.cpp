// SPDX-License-Identifier: Apache-2.0
// The help viewer under real X input: the index chosen from with keys and
// with a double click, the wheel scrolling a long panel, Back, a link
// clicked and a search typed.
#include "pm/robot/robot.h"
#include "pm/help/text.h"
#include "pm/help/viewer.h"
#include "pm/pm_test_support.h"
#include "pm/resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "x_pointer.h"

namespace {

using namespace pm;

using xtest::Xdotool;

using xtest::PointAt;

// Written on the program thread and read by the test thread, hence atomic. It is filled before the
// frame is created, so once the test has seen the "Helped" window the handle is there to post to.
std::atomic<HWND> helpInstance{0};

const ResourceModule& Module() {
    // Built on the first call and kept until the process ends, so the pointer given to
    // UseProgramResources stays valid for the program thread.
    static const ResourceModule module = [] {
        ResourceModule m;
        // The numbers tie up with others below: 1 is the table that HELPTABLEFROMID(1) names, 5
        // the id the frame is created with, 10 the library's "Main window" panel.
        m.helpTables.push_back({1, {{5, 1, 10}}});
        return m;
    }();
    return module;
}

TEST(SdlHelp, IndexLinksScrollingBackAndSearchByRealInput) {
    setenv("VANTREL_DISPLAY", "sdl", 1);
    const std::string dir = ::testing::TempDir() + "sdl-help";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    {
        // The inner block closes the stream, so the whole library is on disk before the program
        // thread can open it.
        std::ofstream library(dir + "/X.HLP");
        library << ":panel 10 Main window\nSee [[20|the print panel]].\n:panel 20 Print\nPrints.\n"
                   ":panel 30 Long panel\n";
        for (int i = 1; i <= 80; ++i) library << "Line " << i << " of a long panel.\n";
    }
    // The library is named without a path, so the directory goes into the environment, and does so
    // before the program thread starts.
    setenv("HELP", dir.c_str(), 1);
    UseProgramResources(&Module());
    pmtest::ProgramThread program([] {
        HAB hab = pmtest::StartHeadless();
        WinRegisterClass(hab, "Helped", WinDefWindowProc, 0, 0);
        static CHAR title[] = "Help";
        static CHAR name[] = "X.HLP";
        HELPINIT init{};
        init.cb = sizeof init;
        init.phtHelpTable = HELPTABLEFROMID(1);
        init.pszHelpWindowTitle = title;
        init.pszHelpLibraryName = name;
        // Creation, message loop and destruction all stay on this one thread.
        helpInstance = WinCreateHelpInstance(hab, &init);
        ULONG flags = FCF_TITLEBAR;
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "Helped", "Helped", 0, 0, 5, &client);
        WinSetWindowPos(frame, HWND_TOP, 20, 300, 300, 300, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
        WinAssociateHelpInstance(helpInstance, frame);
        pmtest::RunMessageLoop(hab);
        WinDestroyHelpInstance(helpInstance);
        WinDestroyWindow(frame);
    });
    ASSERT_NE(robot::WaitForWindow("Helped"), 0u);
    // Posted, not sent: the request waits in the queue until the program thread's message loop
    // takes it.
    WinPostMsg(helpInstance, HM_HELP_INDEX, nullptr, nullptr);
    HWND viewer = robot::WaitForWindow("Help index");
    ASSERT_NE(viewer, 0u);
    HWND client = WinWindowFromID(viewer, FID_CLIENT);
    auto item = [&](USHORT id) { return WinWindowFromID(client, id); };
    const unsigned long window = xtest::WindowWithTitle("Help index");
    ASSERT_NE(window, 0u);
    // xdotool's keys go to whichever X window has the focus, so the viewer must have it before the
    // first key.
    Xdotool({"windowfocus", "--sync", std::to_string(window)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    // The index by keys: Long panel, Main window, Print.
    Xdotool({"key", "--delay", "40", "Down", "Down", "Return"});
    // Two Downs from the first of three sorted items reach the third, although the library lists
    // Print second.
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Text(viewer) == "Print"; }, 5000)) << robot::Text(viewer);
    Xdotool({"key", "BackSpace"});
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Text(viewer) == "Help index"; }, 5000));

    // The first item by a double click, then the wheel.
    HWND list = item(kHelpListId);
    RECTL r{};
    WinQueryWindowRect(list, &r);
    // y runs upwards in window coordinates, so yTop - 10 is just under the upper edge, inside the
    // first item.
    PointAt(list, 30, r.yTop - 10);
    Xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
    ASSERT_TRUE(robot::WaitUntil([&] { return robot::Text(viewer) == "Long panel"; }, 5000)) << robot::Text(viewer);
    HWND text = item(kHelpPanelTextId);
    auto top = [&] { return LONGFROMMR(WinSendMsg(text, HTM_QUERYTOPLINE, nullptr, nullptr)); };
    PointAt(text, 50, 50);
    Xdotool({"click", "--repeat", "2", "--delay", "30", "5"});
    EXPECT_TRUE(robot::WaitUntil([&] { return top() == 6; }, 5000)) << "at line " << top();
    Xdotool({"key", "Next"});
    EXPECT_TRUE(robot::WaitUntil([&] { return top() > 6; }, 5000));

    // Back twice to the index, to Main window, and its link clicked.
    Xdotool({"key", "--delay", "40", "BackSpace", "Down", "Return"});
    ASSERT_TRUE(robot::WaitUntil([&] { return robot::Text(viewer) == "Main window"; }, 5000)) << robot::Text(viewer);
    RECTL link{};
    // Link 0 is the panel's first link, here its only one. The rectangle comes back in the text
    // window's coordinates, which PointAt takes as they are.
    ASSERT_TRUE(WinSendMsg(text, HTM_QUERYLINKRECT, MPFROMLONG(0), MPFROMP(&link)));
    PointAt(text, (link.xLeft + link.xRight) / 2, (link.yBottom + link.yTop) / 2);
    Xdotool({"click", "1"});
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Text(viewer) == "Print"; }, 5000)) << robot::Text(viewer);

    // A search typed into its field.
    Xdotool({"key", "alt+s"});
    // Typing has to wait for the focus to move, or the first letters would go to another control.
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Focus() == item(kHelpSearchFieldId); }, 5000));
    Xdotool({"type", "--delay", "20", "line 42"});
    Xdotool({"key", "Return"});
    EXPECT_TRUE(robot::WaitUntil([&] { return robot::Text(viewer) == "Help search"; }, 5000));
    EXPECT_EQ(robot::ListItems(item(kHelpListId)), std::vector<std::string>{"Long panel"});

    xtest::SendCloseRequest(xtest::WindowWithTitle("Helped"));
    WinPostMsg(robot::FindWindow("Helped"), WM_CLOSE, nullptr, nullptr);
    robot::WaitForWindowGone("Helped", 5000);
    std::filesystem::remove_all(dir);
}

}  // namespace
