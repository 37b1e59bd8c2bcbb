// SPDX-License-Identifier: Apache-2.0
// The help manager as a user meets it: F1 in a window or on a menu item, the
// help commands, and what an application hears when help fails.
#include "pm/help/viewer.h"
#include "pm/robot/robot.h"
#include "pm/pm_test_support.h"
#include "pm/resource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

namespace {

namespace robot = pm::robot;

// Drives a small windowed program from outside with keys, menu clicks and messages, then checks
// which help panel appears or which error comes back. SetUp writes a help library, points HELP at
// it and registers the menu and help tables before a help instance is made. In the window tests
// RunFrame runs under ProgramThread while the test body waits for the frame, acts on it and posts
// WM_CLOSE to end it.
constexpr USHORT FRAME_ID = 5;
constexpr USHORT MENU_FILE = 100;
constexpr USHORT MENU_OPEN = 101;
constexpr USHORT ORPHAN_ITEM = 102;  // in the subtable, but its panel is missing

// ClientProc writes this and the test body reads it, hence the atomic. Nothing sets it back to
// zero, so within one process a test expecting zero must run before one that provokes an error.
std::atomic<ULONG> lastHelpError{0};
std::atomic<HWND> helpInstance{0};

// Static, because SetUp hands out its address and the program uses it after SetUp has returned.
const pm::ResourceModule& Module() {
    static const pm::ResourceModule module = [] {
        pm::ResourceModule m;
        m.menus.push_back({FRAME_ID,
                           {{MENU_FILE,
                             "~File",
                             MIS_TEXT | MIS_SUBMENU,
                             0,
                             {{MENU_OPEN, "~Open", MIS_TEXT, 0, {}}, {ORPHAN_ITEM, "~Orphan", MIS_TEXT, 0, {}}}},
                            {SC_HELPKEYS, "~Keys help", MIS_TEXT | MIS_SYSCOMMAND, 0, {}}}});
        // Window 5 takes its items from subtable 1 and its own help from panel 50, so F1 in the
        // window gives "Frame panel".
        m.helpTables.push_back({1, {{FRAME_ID, 1, 50}}});
        m.helpSubtables.push_back({1, {{MENU_FILE, 201}, {MENU_OPEN, 202}, {ORPHAN_ITEM, 404}}});
        return m;
    }();
    return module;
}

MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        // The Keys help command gets its panel number here; 999 is the "Keys" panel in the library
        // SetUp writes.
        case HM_QUERY_KEYS_HELP:
            return MRFROMSHORT(999);
        case HM_ERROR:
            lastHelpError = LONGFROMMP(mp1);
            return nullptr;
        // WM_QUIT ends the loop in RunFrame, which then destroys the help instance and the frame.
        case WM_CLOSE:
            WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = ::testing::TempDir() + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string mkdir = "mkdir -p '" + dir + "'";
        ASSERT_EQ(std::system(mkdir.c_str()), 0);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a program opens it. It has no panel 404, which the missing-panel test relies on.
        std::ofstream(dir + "/TEST.HLP") << ":panel 50 Frame panel\nAbout the window.\n"
                                            ":panel 201 File menu\nThe file menu.\n"
                                            ":panel 202 Open\nOpens.\n"
                                            ":panel 999 Keys\nThe keys.\n";
        setenv("HELP", dir.c_str(), 1);
        pm::UseProgramResources(&Module());
    }
    std::string dir;
};

// A frame with a menu, associated with a help instance; runs until closed.
void RunFrame() {
    HAB hab = pmtest::StartHeadless();
    WinRegisterClass(hab, "HelpClient", ClientProc, 0, 0);
    static CHAR title[] = "Test Help";
    static CHAR library[] = "TEST.HLP";
    HELPINIT init{};
    init.cb = sizeof init;
    init.phtHelpTable = HELPTABLEFROMID(1);
    init.pszHelpWindowTitle = title;
    init.pszHelpLibraryName = library;
    // Stored before the frame exists, so a test that has found the "Helped" window can use the
    // handle.
    helpInstance = WinCreateHelpInstance(hab, &init);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "HelpClient", "Helped", 0, 0, FRAME_ID, &client);
    WinSetWindowPos(frame, HWND_TOP, 50, 50, 400, 300, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE);
    WinAssociateHelpInstance(helpInstance, frame);
    WinSetFocus(HWND_DESKTOP, client);
    pmtest::RunMessageLoop(hab);
    WinDestroyHelpInstance(helpInstance);
    WinDestroyWindow(frame);
}

HWND Viewer() { return robot::HelpViewer(); }

// The panel shown, by the viewer's title, which is the panel's.
std::string PanelShown() {
    HWND viewer = Viewer();
    if (!viewer) return "";
    const std::string heading = robot::ItemText(WinWindowFromID(viewer, FID_CLIENT), pm::kHelpPanelTitleId);
    // While title and heading differ the result is empty, so a half-finished change of panel
    // doesn't match.
    return robot::Text(viewer) == heading ? heading : "";
}

bool WaitForPanel(const std::string& title) {
    return robot::WaitUntil([&] { return PanelShown() == title; }, 5000);
}

TEST_F(HelpTest, AMissingLibraryLeavesANonZeroReturnCode) {
    setenv("HELP", "/nonexistent", 1);
    HAB hab = pmtest::StartHeadless();
    static CHAR library[] = "MISSING.HLP";
    HELPINIT init{};
    init.cb = sizeof init;
    init.pszHelpLibraryName = library;
    HWND instance = WinCreateHelpInstance(hab, &init);
    EXPECT_NE(init.ulReturnCode, 0u);
    // An instance whose library failed to load still has to be destroyed, and only the first call
    // succeeds.
    EXPECT_TRUE(WinDestroyHelpInstance(instance));
    EXPECT_FALSE(WinDestroyHelpInstance(instance));
}

TEST_F(HelpTest, F1InTheWindowShowsItsPanelAndOnAMenuItemTheItemsPanel) {
    pmtest::ProgramThread program(RunFrame);
    HWND frame = robot::WaitForWindow("Helped");
    ASSERT_NE(frame, 0u);
    robot::Key(VK_F1);
    EXPECT_TRUE(WaitForPanel("Frame panel"));
    // F10 highlights the File menu; F1 asks for its help.
    WinSetActiveWindow(HWND_DESKTOP, frame);
    // The viewer is open from the first F1, so the frame must be active again before F10 is
    // pressed.
    robot::WaitIdle();
    robot::Key(VK_F10);
    robot::Key(VK_F1);
    EXPECT_TRUE(WaitForPanel("File menu"));
    robot::Key(VK_ESC);
    robot::Key(VK_ESC);
    EXPECT_TRUE(robot::ClickMenuItem(frame, SC_HELPKEYS));
    EXPECT_TRUE(WaitForPanel("Keys"));
    // A null first parameter asks for help on using help, not for a panel of the library.
    WinSendMsg(helpInstance, HM_DISPLAY_HELP, nullptr, nullptr);
    EXPECT_TRUE(WaitForPanel("Using help"));
    EXPECT_EQ(lastHelpError, 0u);
    WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);
}

TEST_F(HelpTest, AMissingPanelIsReportedToTheApplication) {
    pmtest::ProgramThread program(RunFrame);
    HWND frame = robot::WaitForWindow("Helped");
    ASSERT_NE(frame, 0u);
    // The library has no panel 404, so the request comes back to ClientProc as HM_ERROR.
    WinSendMsg(helpInstance, HM_DISPLAY_HELP, MPFROMSHORT(404), nullptr);
    EXPECT_TRUE(robot::WaitUntil([] { return lastHelpError != 0; }));
    EXPECT_EQ(Viewer(), 0u);
    WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);
}

}  // namespace
