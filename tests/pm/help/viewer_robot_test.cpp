// SPDX-License-Identifier: Apache-2.0
// The help viewer as a user meets it: the index and the contents chosen from
// with the keyboard and the mouse, Back, links followed by key and click,
// a long panel scrolled, a search, and where the viewer opens.
#include "pm/robot/robot.h"
#include "support/picture_ink.h"
#include "pm/help/text.h"
#include "pm/help/viewer.h"
#include "pm/pm_test_support.h"
#include "pm/resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

namespace robot = pm::robot;

// Serves both as the frame window's id and as the first value of the help table entry below, so
// the two have to stay equal.
constexpr USHORT FRAME_ID = 5;
// Set on the program's thread and read by Open on the test's thread, hence atomic. It is assigned
// before the frame is created, so once SetUp has found the frame the handle is there.
std::atomic<HWND> helpInstance{0};

// Built on the first call and kept for the life of the process. SetUp hands its address to
// pm::UseProgramResources, so it must not be a temporary.
const pm::ResourceModule& Module() {
    static const pm::ResourceModule module = [] {
        pm::ResourceModule m;
        // The leading 1 is the table's id, the one that HELPTABLEFROMID(1) asks for in SetUp.
        m.helpTables.push_back({1, {{FRAME_ID, 1, 10}}});
        return m;
    }();
    return module;
}

// Each line is short and ends in a newline. The scrolling test expects a line count of exactly 80,
// so neither wrapping nor the final newline may add a line, and it divides the scroll bar's height
// by the same 80.
std::string LongText() {
    std::string text;
    for (int i = 1; i <= 80; ++i) text += "Line " + std::to_string(i) + " of a long panel.\n";
    return text;
}

// SetUp writes a small help library and starts a program with one frame on its own thread; the
// test thread then plays the user. Open has to come first in a test, because it stores the viewer
// and client handles that Item, TopLine, LinkRect and DoubleClickListItem work from. Those handles
// stay in use while the viewer goes from panel to panel.
class HelpViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The running test's name makes the directory its own, so no two tests of this fixture
        // write the same VIEWER.HLP.
        dir = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
        // The stream is a temporary that closes at the end of the statement, so the whole library
        // is on disk before the program thread starts. The panels stand in an order that differs
        // from their titles' alphabetical order, which lets the first test tell the contents from
        // the index.
        std::ofstream(dir + "/VIEWER.HLP")
            << ":panel 10 Main window\n"
               "Choose [[20|File > Print]] to print, or read about [[30|the zebra printer]].\n"
               ":panel 20 Print\nPrints the file.\n"
               ":panel 30 Zebra printer\nA printer with stripes.\n"
               ":panel 40 Long panel\n"
            << LongText();
        // Must be set before the help instance is created, since the instance names its library by
        // file name alone.
        setenv("HELP", dir.c_str(), 1);
        pm::UseProgramResources(&Module());
        program_ = std::make_unique<pmtest::ProgramThread>([] {
            HAB hab = pmtest::StartHeadless();
            WinRegisterClass(hab, "ViewerClient", WinDefWindowProc, 0, 0);
            // HELPINIT takes pointers to writable characters, so these are arrays rather than
            // literals, and static so that they outlast this block.
            static CHAR title[] = "Test Help";
            static CHAR library[] = "VIEWER.HLP";
            HELPINIT init{};
            init.cb = sizeof init;
            init.phtHelpTable = HELPTABLEFROMID(1);
            init.pszHelpWindowTitle = title;
            init.pszHelpLibraryName = library;
            helpInstance = WinCreateHelpInstance(hab, &init);
            ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
            HWND client = 0;
            HWND frame =
                WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "ViewerClient", "Helped", 0, 0, FRAME_ID, &client);
            // The frame covers x 40 to 400, and its top edge is at 300 + 300 = 600, as y counts
            // upwards from the bottom of the screen. The last test compares the viewer's place
            // with these edges.
            WinSetWindowPos(frame, HWND_TOP, 40, 300, 360, 300, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
            WinAssociateHelpInstance(helpInstance, frame);
            WinSetFocus(HWND_DESKTOP, client);
            pmtest::RunMessageLoop(hab);
            WinDestroyHelpInstance(helpInstance);
            WinDestroyWindow(frame);
        });
        frame = robot::WaitForWindow("Helped");
        ASSERT_NE(frame, 0u);
    }
    void TearDown() override {
        // TearDown also runs when an assertion in SetUp failed. The frame may then be 0, and
        // program_ may still be empty, for which reset does nothing.
        if (frame) WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);
        program_.reset();
    }

    // The message is posted, so the viewer comes up some time later on the program's thread;
    // waiting for its title is what synchronises the two. The title must therefore be the one the
    // viewer shows for this message and panel. Callers assert that the result is not 0 before they
    // use Item.
    HWND Open(ULONG message, int panel, const char* title) {
        WinPostMsg(helpInstance, message, MPFROMSHORT(panel), nullptr);
        viewer = robot::WaitForWindow(title);
        client = WinWindowFromID(viewer, FID_CLIENT);
        return viewer;
    }
    HWND Item(USHORT id) { return WinWindowFromID(client, id); }
    LONG TopLine() {
        return LONGFROMMR(WinSendMsg(Item(pm::kHelpPanelTextId), pm::HTM_QUERYTOPLINE, nullptr, nullptr));
    }
    // WinSendMsg returns only after the receiver has handled the message, so passing the address
    // of a local is fine. A rectangle left unfilled stays all zero, which the callers catch by
    // asserting that xRight is greater than xLeft.
    RECTL LinkRect(int link) {
        RECTL r{};
        WinSendMsg(Item(pm::kHelpPanelTextId), pm::HTM_QUERYLINKRECT, MPFROMLONG(link), MPFROMP(&r));
        return r;
    }
    // The list item with this text, clicked twice.
    void DoubleClickListItem(const std::string& text) {
        HWND list = Item(pm::kHelpListId);
        const auto items = robot::ListItems(list);
        const auto at = std::find(items.begin(), items.end(), text);
        ASSERT_NE(at, items.end()) << text;
        const auto index = static_cast<SHORT>(at - items.begin());
        // With the first item at the top, an item's index is also its row on the screen, which the
        // sum below depends on.
        WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(0), nullptr);
        // Items are one line each from the top of the list.
        RECTL r{};
        WinQueryWindowRect(list, &r);
        const LONG itemHeight = 18;
        // Counts down from the top edge to the middle of the row. For index 3 that is yTop - 4 -
        // 54 - 9, or 67 below the top. The result holds only while rows are 18 high and the item
        // is within the first page.
        robot::DoubleClickAt(list, 30, r.yTop - 4 - index * itemHeight - itemHeight / 2);
    }

    std::string dir;
    HWND frame = 0, viewer = 0, client = 0;

private:
    std::unique_ptr<pmtest::ProgramThread> program_;
};

TEST_F(HelpViewerTest, TheIndexIsChosenFromByKeyboardAndMouseAndBackReturns) {
    ASSERT_NE(Open(HM_HELP_INDEX, 0, "Help index"), 0u);
    HWND list = Item(pm::kHelpListId);
    EXPECT_EQ(robot::ListItems(list),
              (std::vector<std::string>{"Long panel", "Main window", "Print", "Zebra printer"}));
    EXPECT_EQ(robot::Focus(), list);
    EXPECT_TRUE(robot::SavePng(viewer, VANTREL_BIN_DIR "/../tests/help_index.png"));
    // The index opens with its first item selected, so two steps down lead from "Long panel" past
    // "Main window" to "Print".
    robot::Key(VK_DOWN);
    robot::Key(VK_DOWN);
    robot::Key(VK_NEWLINE);
    EXPECT_EQ(robot::Text(viewer), "Print") << "the panel's title is the window's";
    robot::Click(Item(pm::kHelpBackId));
    EXPECT_EQ(robot::Text(viewer), "Help index");
    robot::Key(VK_BACKSPACE);  // nothing further back: Back is disabled
    EXPECT_FALSE(robot::IsEnabled(Item(pm::kHelpBackId)));
    EXPECT_EQ(robot::Text(viewer), "Help index");

    // With the mouse: a double click on an item opens it.
    DoubleClickListItem("Zebra printer");
    EXPECT_EQ(robot::Text(viewer), "Zebra printer");
    // The contents list the panels in their own order.
    robot::Chord('c', KC_ALT);
    EXPECT_EQ(robot::Text(viewer), "Help contents");
    EXPECT_EQ(robot::ListItems(Item(pm::kHelpListId)),
              (std::vector<std::string>{"Main window", "Print", "Zebra printer", "Long panel"}));
    robot::Key(VK_BACKSPACE);
    EXPECT_EQ(robot::Text(viewer), "Zebra printer");
}

TEST_F(HelpViewerTest, LinksAreFollowedByKeyAndByClick) {
    ASSERT_NE(Open(HM_DISPLAY_HELP, 10, "Main window"), 0u);
    EXPECT_TRUE(robot::SavePng(viewer, VANTREL_BIN_DIR "/../tests/help_links.png"));
    robot::Key(VK_TAB);
    robot::Key(VK_TAB);
    // Links are numbered from 0, so 1 is the second link of the panel, the one to panel 30.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(Item(pm::kHelpPanelTextId), pm::HTM_QUERYFOCUSLINK, nullptr, nullptr)), 1);
    robot::Key(VK_NEWLINE);
    EXPECT_EQ(robot::Text(viewer), "Zebra printer");
    robot::Key(VK_BACKSPACE);
    EXPECT_EQ(robot::Text(viewer), "Main window");

    // Measured only after Back has restored the main panel, because the rectangle belongs to the
    // panel on show.
    const RECTL link = LinkRect(0);
    ASSERT_GT(link.xRight, link.xLeft);
    robot::ClickAt(Item(pm::kHelpPanelTextId), (link.xLeft + link.xRight) / 2, (link.yBottom + link.yTop) / 2);
    EXPECT_EQ(robot::Text(viewer), "Print");
}

// A link changes the viewer's title; the title bar's buttons beside it stay
// drawn as they were.
TEST_F(HelpViewerTest, FollowingALinkLeavesTheTitleBarsButtonsDrawn) {
    ASSERT_NE(Open(HM_DISPLAY_HELP, 10, "Main window"), 0u);
    std::vector<HWND> buttons;
    // Keeps whichever of the two controls the viewer has; the assertion after the loop stops the
    // comparison from passing with nothing to compare.
    for (USHORT id : {FID_SYSMENU, FID_MINMAX}) {
        if (HWND control = WinWindowFromID(viewer, id)) buttons.push_back(control);
    }
    ASSERT_FALSE(buttons.empty());
    std::vector<std::vector<pm::gfx::Rgb>> before;
    for (HWND control : buttons) before.push_back(testsupport::WindowPixels(control));
    const RECTL link = LinkRect(1);
    ASSERT_GT(link.xRight, link.xLeft);
    robot::ClickAt(Item(pm::kHelpPanelTextId), (link.xLeft + link.xRight) / 2, (link.yBottom + link.yTop) / 2);
    // Asserted before the pixels are read again, so that they are compared after the title has
    // really changed.
    ASSERT_EQ(robot::Text(viewer), "Zebra printer");
    EXPECT_TRUE(robot::SavePng(viewer, VANTREL_BIN_DIR "/../tests/help_after_link.png"));
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(testsupport::WindowPixels(buttons[i]), before[i]) << "control " << i << " of the title bar";
    }
}

TEST_F(HelpViewerTest, ALongPanelScrollsByKeysWheelAndScrollBar) {
    ASSERT_NE(Open(HM_DISPLAY_HELP, 40, "Long panel"), 0u);
    HWND text = Item(pm::kHelpPanelTextId);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(text, pm::HTM_QUERYLINECOUNT, nullptr, nullptr)), 80);
    EXPECT_EQ(TopLine(), 0);
    robot::Key(VK_PAGEDOWN);
    // The distance of one page depends on the font and the window size, so it is measured here and
    // reused as the expected value further down.
    const LONG page = TopLine();
    EXPECT_GT(page, 5);
    robot::Wheel(text, 1);
    EXPECT_EQ(TopLine(), page - 3);
    robot::Key(VK_END);
    const LONG last = TopLine();
    EXPECT_GT(last, page);
    robot::Key(VK_DOWN);
    EXPECT_EQ(TopLine(), last) << "no further than the last line";
    robot::Key(VK_HOME);
    EXPECT_EQ(TopLine(), 0);
    // The scroll bar's track below its thumb pages down.
    RECTL r{};
    WinQueryWindowRect(text, &r);
    robot::ClickAt(text, r.xRight - 4, 4);
    EXPECT_EQ(TopLine(), page);
    // The thumb begins about page * (yTop / 80) below the top, and 6 more is a point inside it.
    // With a height of 320 and a page of 15, that is 60 down, so the drag starts at y 254 and ends
    // near the bottom edge.
    robot::Drag(text, r.xRight - 4, r.yTop - page * (r.yTop / 80) - 6, r.xRight - 4, 2);
    EXPECT_EQ(TopLine(), last) << "the thumb dragged to the bottom";
}

TEST_F(HelpViewerTest, ASearchFindsThePanelsThatHoldTheWords) {
    ASSERT_NE(Open(HM_DISPLAY_HELP, 10, "Main window"), 0u);
    robot::Chord('s', KC_ALT);
    EXPECT_EQ(robot::Focus(), Item(pm::kHelpSearchFieldId));
    robot::Type("STRIPES");
    robot::Key(VK_NEWLINE);
    EXPECT_EQ(robot::Text(viewer), "Help search");
    EXPECT_EQ(robot::ListItems(Item(pm::kHelpListId)), std::vector<std::string>{"Zebra printer"});
    // Enter works without a click first, so the search leaves the focus in the result list with
    // its first item selected.
    robot::Key(VK_NEWLINE);
    EXPECT_EQ(robot::Text(viewer), "Zebra printer");

    robot::Chord('s', KC_ALT);
    WinSetWindowText(Item(pm::kHelpSearchFieldId), "");
    robot::Type("print file");
    robot::Click(Item(pm::kHelpSearchId));
    // "Main window" has both words only through its link "File > Print". "Zebra printer" contains
    // "print" but not "file", so it is left out.
    EXPECT_EQ(robot::ListItems(Item(pm::kHelpListId)), (std::vector<std::string>{"Main window", "Print"}))
        << "every word, in the text or the title, links as their words";
}

TEST_F(HelpViewerTest, TheViewerOpensBesideTheWindowWithinTheScreen) {
    ASSERT_NE(Open(HM_DISPLAY_HELP, 10, "Main window"), 0u);
    SWP owner{}, help{};
    WinQueryWindowPos(frame, &owner);
    WinQueryWindowPos(viewer, &help);
    EXPECT_TRUE(help.x >= owner.x + owner.cx || help.x + help.cx <= owner.x) << "beside, not over it";
    EXPECT_EQ(help.y + help.cy, owner.y + owner.cy) << "level with its top";
    EXPECT_GE(help.x, 0);
    EXPECT_LE(help.x + help.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_GE(help.y, 0);
    EXPECT_LE(help.y + help.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    robot::Key(VK_ESC);
    EXPECT_FALSE(robot::IsVisible(viewer));
}

}  // namespace
