// SPDX-License-Identifier: Apache-2.0
// The list and file dialogs as drawn at display scales 1 and 2: every label, button
// and check box shows its whole text, and no two controls overlap. Each
// dialog is saved as a picture (build/tests/dialog_<id>_scale<N>.png).
#include "list_dialog_test_support.h"

#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/resource.h"

namespace {

using namespace listtest;

// The menu item opens the dialog, the id finds its template and names its picture, and the title
// is used to wait for the window to appear and to go.
struct Opened {
    USHORT item;
    USHORT id;
    const char* title;
};

const Opened DIALOGS[] = {
    {IDM_SELECTPRINTER, IDD_SELECTPRINTER, "Select remote printer"},
    {IDM_ADDPRINTER, IDD_ADDPRINTER, "Add remote printer"},
    {IDM_DELETEPRINTER, IDD_DELETEPRINTER, "Delete remote printer"},
    {IDM_CHANGEPRINTER, IDD_CHANGEPRINTER, "Change remote printer"},
    {IDM_SELECTSERVER, IDD_SELECTSERVER, "Select server"},
    {IDM_ADDSERVER, IDD_ADDSERVER, "Add  server"},
    {IDM_DELETESERVER, IDD_DELETESERVER, "Delete server"},
    {IDM_CHANGESERVER, IDD_CHANGESERVER, "Change server"},
    {IDM_OPEN, IDD_CONFIG_OPEN, "Open Vantrel configuration file"},
    {IDM_SAVEAS, IDD_CONFIG_SAVE, "Save Vantrel configuration file"},
    {IDM_SELECTFILE, IDD_SELECT_FILE, "Select file for printing"},
};

// Turns position and size into edges, with right and top exclusive: x 10 and cx 20 give 10 to 30.
RECTL RectOf(HWND control) {
    SWP swp{};
    WinQueryWindowPos(control, &swp);
    return {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
}

// The comparisons are strict, so controls that merely touch do not overlap: with spans 0 to 10 and
// 10 to 20, 10 < 10 is false.
bool Overlap(const RECTL& a, const RECTL& b) {
    return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

// The width the control needs to show its whole text, as it draws it.
LONG WidthNeeded(const pm::DialogItemTemplate& item) {
    const pm::gfx::Font& font = pm::gfx::Font::System();
    LONG text = font.TextWidth(item.text);
    if (std::string(item.windowClass) == WC_BUTTON) {
        // For a text 100 wide, an ascender of 12 and scaled values of 2 and 6, a check box needs
        // 12 + 2 + 6 + 100 + 2 = 122, a plain button 100 + 2 * 6 = 112.
        if (item.style & BS_CHECKBOX)
            return font.Ascender() + pm::gfx::Scaled(2) + pm::gfx::Scaled(6) + text + pm::gfx::Scaled(2);
        return text + 2 * pm::gfx::Scaled(6);
    }
    return text;
}

// Runs inside the started program. The template supplies each control's id, text and style, while
// the live window supplies its real place, so the two are compared as laid out at this scale.
void CheckEveryDialog(const std::string& scale) {
    HWND frame = WaitForMainWindow();
    Fill(Printers(), {{0, "PRN1 A printer with a description longer than the list is wide, so that it scrolls"}});
    Fill(Servers(), {{0, "HOST1 Print server"}});
    const LONG lineHeight = pm::gfx::Font::System().MaxBaselineExt();
    for (const Opened& d : DIALOGS) {
        HWND dialog = Open(frame, d.item, d.title);
        USER_EXPECT(robot::SavePng(dialog, std::string(VANTREL_BIN_DIR) + "/../tests/dialog_" + std::to_string(d.id) +
                                               "_scale" + scale + ".png"));
        const pm::DialogTemplate* t = pm::FindDialog(0, d.id);
        USER_EXPECT(t != nullptr);
        // Control positions are relative to their parent, so the parent is asked for instead of
        // taking the dialog frame. This needs a template with at least one item.
        HWND client = WinQueryWindow(Control(dialog, t->items.front().id), QW_PARENT);
        // These edges are in the coordinates of the client's own parent, so only their
        // differences, the width and height, are used below.
        const RECTL inside = RectOf(client);
        std::vector<RECTL> placed;
        for (const pm::DialogItemTemplate& item : t->items) {
            HWND control = Control(dialog, item.id);
            USER_EXPECT(control != 0);
            RECTL r = RectOf(control);
            const std::string what = std::string(d.title) + ": control " + std::to_string(item.id);
            if (r.xLeft < 0 || r.yBottom < 0 || r.xRight > inside.xRight - inside.xLeft ||
                r.yTop > inside.yTop - inside.yBottom) {
                UserFailed(__FILE__, __LINE__, what + " sticks out of the dialog");
            }
            // Only controls already placed are compared, so each pair is tested once and no
            // control meets itself.
            for (const RECTL& other : placed) {
                if (Overlap(r, other)) UserFailed(__FILE__, __LINE__, what + " overlaps another control");
            }
            placed.push_back(r);
            // Controls without text skip only the two text checks; bounds and overlap have been
            // tested by now.
            if (std::string(item.text).empty()) continue;
            if (r.xRight - r.xLeft < WidthNeeded(item)) UserFailed(__FILE__, __LINE__, what + " cuts its text");
            if (r.yTop - r.yBottom < lineHeight) UserFailed(__FILE__, __LINE__, what + " is lower than its text");
        }
        robot::Key(VK_ESC);
        // The next dialog is opened from the main window, so this one must be gone first.
        USER_EXPECT(robot::WaitForWindowGone(d.title));
    }
    Exit(frame);
}

class DialogLayout : public ListDialogTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The environment is set before the test body starts the program, so that the program finds
    // both values.
    void SetUp() override {
        ListDialogTest::SetUp();
        setenv("VANTREL_DISPLAY", "sdl", 1);  // the display decides the scale
        setenv("VANTREL_SCALE", GetParam(), 1);
    }
};

TEST_P(DialogLayout, EveryTextShowsWholeAndNoControlsOverlap) {
    const std::string scale = GetParam();
    RUN_VANTREL([scale] { CheckEveryDialog(scale); });
}

// Each value becomes both VANTREL_SCALE and part of the picture's name, so the two runs keep
// separate pictures.
INSTANTIATE_TEST_SUITE_P(Scales, DialogLayout, ::testing::Values("1", "2"));

}  // namespace
