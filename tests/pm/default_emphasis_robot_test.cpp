// SPDX-License-Identifier: Apache-2.0
// The default emphasis (the dark border) as a user reads it: on the push
// button that Enter presses. It follows the focus among push buttons and goes
// back to the default button when the focus leaves them.
#include "dialog_test_support.h"
#include "pm/core.h"
#include "pm/theme.h"

#include <gtest/gtest.h>

namespace {

namespace robot = pm::robot;
using namespace pm;

// The picture of a window as the user sees it, once the program has painted.
gfx::Surface Snapshot(HWND hwnd) {
    // Without this wait, a test that has just sent a key could read the picture from before the
    // key was handled.
    robot::WaitIdle();
    // Shared ownership keeps the framebuffer alive after the layer lock is released, so the pixels
    // can be copied under the framebuffer's own mutex without holding both locks at once.
    std::shared_ptr<Framebuffer> framebuffer;
    {
        LayerLock lock(LayerMutex());
        Window* top = TopLevelLocked(FindWindowLocked(hwnd));
        // A window that can't be found, or has no surface yet, gives an empty picture.
        if (!top || !top->surface) return {};
        framebuffer = top->surface;
    }
    std::lock_guard lock(framebuffer->mutex);
    // The surface is returned by value and copied before the lock is released, so later painting
    // can't change the picture a test is looking at.
    return framebuffer->surface;
}

// Whether the button shows the dark border: its outermost column, half-way up.
bool ShowsEmphasis(const gfx::Surface& picture, HWND button) {
    SWP swp{};
    WinQueryWindowPos(button, &swp);
    // The point is in the button's own coordinates: a button 28 high is probed at (0, 14).
    POINTL p{0, swp.cy / 2};
    WinMapWindowPoints(button, WinQueryWindow(button, QW_PARENT), &p, 1);
    // Window y counts up from the bottom and picture rows count down from the top: in a picture
    // 100 high, y 14 is row 85. Both outermost columns must have the colour, so a border one pixel
    // wide doesn't count.
    return picture.PixelRgb(p.x, picture.Height() - 1 - p.y) == theme::kDefaultButtonBorder &&
           picture.PixelRgb(p.x + 1, picture.Height() - 1 - p.y) == theme::kDefaultButtonBorder;
}

// The buttons that show the emphasis, by id.
std::vector<USHORT> Emphasised(HWND window, std::initializer_list<USHORT> ids) {
    gfx::Surface picture = Snapshot(window);
    std::vector<USHORT> shown;
    // All buttons are judged in the same picture, so comparing with a list of one id also proves
    // that none of the other buttons shows the border.
    for (USHORT id : ids) {
        if (ShowsEmphasis(picture, WinWindowFromID(window, id))) shown.push_back(id);
    }
    return shown;
}

const pm::ResourceModule kNoResources;

TEST(DefaultEmphasis, FollowsTabInAMessageBox) {
    std::atomic<USHORT> answer{0};
    auto program = pmtest::StartProgram(&kNoResources, [&](HAB hab) {
        HWND owner = pmtest::CreateOwner(hab);
        answer = WinMessageBox(HWND_DESKTOP, owner, "Current configuration not saved.  Exit anyway?", "VANTREL", 0,
                               MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    const auto all = {MBID_YES, MBID_NO, MBID_CANCEL};
    EXPECT_EQ(Emphasised(box, all), std::vector<USHORT>{MBID_YES});
    robot::Key(VK_TAB);
    EXPECT_EQ(Emphasised(box, all), std::vector<USHORT>{MBID_NO}) << "the border is on what Enter presses";
    EXPECT_TRUE(robot::SavePng(box, VANTREL_BIN_DIR "/../tests/msgbox_after_tab.png"));
    robot::Key(VK_TAB);
    EXPECT_EQ(Emphasised(box, all), std::vector<USHORT>{MBID_CANCEL});
    robot::Key(VK_TAB);
    EXPECT_EQ(Emphasised(box, all), std::vector<USHORT>{MBID_YES});
    // This Tab moves from Yes to No. Enter then has to answer No although Yes was the default,
    // which ties the border to what the key does.
    robot::Key(VK_TAB);
    robot::Key(VK_NEWLINE);
    program->Join();
    EXPECT_EQ(answer, MBID_NO);
}

constexpr USHORT kDialog = 600, kName = 10, kDelete = 11;

const pm::ResourceModule& Resources() {
    // Built on the first call and kept until the process ends, since the program is handed a
    // pointer to it.
    static const pm::ResourceModule module = [] {
        pm::ResourceModule m;
        // The entry field comes first and takes the opening focus, so the dialog starts with no
        // push button focused and OK as the default.
        m.dialogs.push_back(pm::DialogTemplate{
            kDialog,
            "Emphasis",
            FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
            0,
            0,
            200,
            60,
            {
                {WC_ENTRYFIELD, kName, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 10, 40, 100, 10},
                {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 5, 50, 14},
                {WC_BUTTON, kDelete, "Delete", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 5, 50, 14},
                {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 130, 5, 50, 14},
            }});
        return m;
    }();
    return module;
}

TEST(DefaultEmphasis, FollowsTheFocusAmongPushButtonsInADialog) {
    std::atomic<ULONG> result{0};
    auto program = pmtest::StartProgram(&Resources(), [&](HAB hab) {
        HWND owner = pmtest::CreateOwner(hab);
        result = WinDlgBox(HWND_DESKTOP, owner, WinDefDlgProc, 0, kDialog, nullptr);
    });
    HWND dialog = robot::WaitForWindow("Emphasis");
    ASSERT_NE(dialog, 0u);
    const auto buttons = {static_cast<USHORT>(DID_OK), kDelete, static_cast<USHORT>(DID_CANCEL)};
    EXPECT_EQ(robot::Focus(), WinWindowFromID(dialog, kName));
    EXPECT_EQ(Emphasised(dialog, buttons), std::vector<USHORT>{DID_OK}) << "the field has the focus";
    robot::Key(VK_TAB);
    // The first Tab reaches OK, which had the border already; the second reaches Delete, where the
    // move can be seen.
    robot::Key(VK_TAB);
    EXPECT_EQ(Emphasised(dialog, buttons), std::vector<USHORT>{kDelete});
    robot::Click(WinWindowFromID(dialog, kName));
    EXPECT_EQ(Emphasised(dialog, buttons), std::vector<USHORT>{DID_OK}) << "back on the default button";
    // Going back from the first control wraps round to the last one, Cancel.
    robot::Key(VK_BACKTAB);
    EXPECT_EQ(Emphasised(dialog, buttons), std::vector<USHORT>{DID_CANCEL});
    // Enter presses Cancel, which has the focus, and not the default OK.
    robot::Key(VK_NEWLINE);
    program->Join();
    EXPECT_EQ(result, static_cast<ULONG>(DID_CANCEL));
}

}  // namespace
