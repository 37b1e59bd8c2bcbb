// SPDX-License-Identifier: Apache-2.0
// A dialog and a message box over the program's window, on the X server's
// screen: each its own native window marked as a dialog of its owner, and
// the screen showing exactly the pictures the windows drew, where the layer
// placed them. The screen is saved as a PNG to look at.
#include "pm/gfx/png.h"
#include "pm/robot/robot.h"
#include "pm/pm.h"
#include "pm/resource.h"
#include "pm/pm_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iomanip>
#include <sstream>

#include "screen_check.h"
#include "x_session.h"

namespace {

using namespace pm;

constexpr const char* kOwnerTitle = "Vantrel";
constexpr const char* kDialogTitle = "Printer setup";
constexpr const char* kBoxCaption = "Printer setup problem";
constexpr USHORT kDialog = 700;

const ResourceModule& Resources() {
    static const ResourceModule module = [] {
        ResourceModule m;
        const auto pullDown = [](USHORT id, const char* text, USHORT itemId, const char* itemText) {
            return MenuItemTemplate{
                id, text, static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU), 0, {{itemId, itemText, MIS_TEXT, 0, {}}}};
        };
        m.menus.push_back(
            MenuTemplate{1,
                         {pullDown(10, "~File", 11, "~Print"), pullDown(20, "~Options", 21, "~Printer..."),
                          pullDown(30, "~Help", 31, "~About")}});
        m.dialogs.push_back(DialogTemplate{
            kDialog,
            kDialogTitle,
            FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
            0,
            0,
            220,
            120,
            {
                {WC_STATIC, 30, "Printer's name", WS_VISIBLE | SS_TEXT | DT_LEFT, 8, 102, 80, 8},
                {WC_ENTRYFIELD, 10, "PRN1", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 90, 102, 120, 9},
                {WC_BUTTON, 12, "~Unix format", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 8, 84, 88, 10},
                {WC_STATIC, 32, "Existing printers", WS_VISIBLE | SS_TEXT | DT_LEFT, 114, 86, 100, 8},
                {WC_LISTBOX, 15, "", WS_VISIBLE | WS_TABSTOP, 114, 26, 100, 58},
                {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 8, 6, 48, 14},
                {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 6, 48, 14},
            }});
        return m;
    }();
    return module;
}

// The client of the program's main window: white, so the windows over it
// stand out.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL rect{};
        HPS hps = WinBeginPaint(hwnd, 0, &rect);
        WinFillRect(hps, &rect, CLR_WHITE);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string Hex(unsigned long id) {
    std::ostringstream text;
    text << "0x" << std::hex << id;
    return text.str();
}

class SdlScreen : public ::testing::Test {
protected:
    void SetUp() override { setenv("VANTREL_DISPLAY", "sdl", 1); }
};

TEST_F(SdlScreen, DialogAndMessageBoxShowOverTheirOwnersAsDialogs) {
    std::atomic<USHORT> answer{0};
    pmtest::ProgramThread program([&] {
        HAB hab = pmtest::StartHeadless();
        UseProgramResources(&Resources());
        WinRegisterClass(hab, "ScreenClient", ClientProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX | FCF_SIZEBORDER;
        HWND client = 0;
        HWND owner = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ScreenClient", kOwnerTitle, 0, 0, 1, &client);
        WinSetWindowPos(owner, HWND_TOP, 60, 80, 700, 560, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, WinDefDlgProc, 0, kDialog, nullptr);
        WinShowWindow(dialog, TRUE);
        answer = WinMessageBox(HWND_DESKTOP, dialog, "No printer is selected.  Choose one from the list or cancel.",
                               kBoxCaption, 0, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
        WinDestroyWindow(dialog);
        WinDestroyWindow(owner);
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    // However the test ends, the box is answered and the program can end.
    struct AnswerOnExit {
        HWND box;
        ~AnswerOnExit() {
            if (!robot::MessageBoxes().empty()) robot::AnswerMessageBox(box, MBID_CANCEL);
        }
    } answerOnExit{box};
    HWND dialog = robot::FindWindow(kDialogTitle);
    HWND owner = robot::FindWindow(kOwnerTitle);
    ASSERT_NE(dialog, 0u);
    ASSERT_NE(owner, 0u);
    robot::WaitIdle();

    // One native window each; the dialog and the box are dialogs of their
    // owners, out of the task bar; the main window is a normal window.
    const unsigned long nativeOwner = xtest::WindowWithTitle(kOwnerTitle);
    const unsigned long nativeDialog = xtest::WindowWithTitle(kDialogTitle);
    const unsigned long nativeBox = xtest::WindowWithTitle(kBoxCaption);
    ASSERT_NE(nativeOwner, 0u);
    ASSERT_NE(nativeDialog, 0u);
    ASSERT_NE(nativeBox, 0u);
    const std::vector<std::string> marks{"WM_TRANSIENT_FOR", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE"};
    const std::string ownerMarks = xtest::Properties(nativeOwner, marks);
    EXPECT_NE(ownerMarks.find("_NET_WM_WINDOW_TYPE_NORMAL"), std::string::npos) << ownerMarks;
    EXPECT_EQ(ownerMarks.find("SKIP_TASKBAR"), std::string::npos) << ownerMarks;
    EXPECT_EQ(ownerMarks.find("window id #"), std::string::npos) << ownerMarks;
    for (auto [native, nativeOfOwner] : {std::pair{nativeDialog, nativeOwner}, std::pair{nativeBox, nativeDialog}}) {
        const std::string text = xtest::Properties(native, marks);
        EXPECT_NE(text.find("WM_TRANSIENT_FOR(WINDOW): window id # " + Hex(nativeOfOwner) + "\n"), std::string::npos)
            << text;
        EXPECT_NE(text.find("_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG\n"), std::string::npos) << text;
        EXPECT_NE(text.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << text;
    }

    // The screen shows each window's picture where the layer has it, the
    // box over the dialog over the main window.
    gfx::Surface screen;
    int wrongBox = -1, wrongDialog = -1, wrongOwner = -1;
    robot::WaitUntil(
        [&] {
            xtest::Placed boxPicture = xtest::PictureOf(box), dialogPicture = xtest::PictureOf(dialog),
                          ownerPicture = xtest::PictureOf(owner);
            if (!xtest::CaptureScreen(screen)) return false;
            wrongBox = xtest::Mismatches(screen, boxPicture, {});
            wrongDialog = xtest::Mismatches(screen, dialogPicture, {&boxPicture});
            wrongOwner = xtest::Mismatches(screen, ownerPicture, {&boxPicture, &dialogPicture});
            return wrongBox == 0 && wrongDialog == 0 && wrongOwner == 0;
        },
        5000);
    EXPECT_EQ(wrongBox, 0);
    EXPECT_EQ(wrongDialog, 0);
    EXPECT_EQ(wrongOwner, 0);
    EXPECT_TRUE(gfx::WritePng(screen, SCREENSHOT_PATH, screen.Bounds()));

    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_CANCEL));
    EXPECT_TRUE(robot::WaitUntil([&] { return answer != 0; }));
    EXPECT_EQ(answer, MBID_CANCEL);
}

}  // namespace
