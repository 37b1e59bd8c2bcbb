// SPDX-License-Identifier: Apache-2.0
// What the controls show: the default button's mark, the focus, an entry
// field that scrolls to keep its cursor in view, and an icon.
#include "control_owner.h"
#include "pm/core.h"
#include "pm/resource.h"
#include "pm/theme.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace pm;
using pmtest::AddControl;
using pmtest::OwnerWindow;

// A copy of the picture of the control's top-level window, once the program
// has painted.
gfx::Surface Snapshot(HWND control) {
    robot::WaitIdle();
    std::shared_ptr<Framebuffer> framebuffer;
    {
        // The layer lock covers just the search for the window. The shared pointer keeps the
        // framebuffer alive after that, even if the window goes away, and the framebuffer's own
        // mutex guards the pixels while they are copied.
        LayerLock lock(LayerMutex());
        Window* top = TopLevelLocked(FindWindowLocked(control));
        if (!top || !top->surface) return {};
        framebuffer = top->surface;
    }
    std::lock_guard lock(framebuffer->mutex);
    return framebuffer->surface;
}

// The colour at (x, y) of a control, in its own coordinates.
gfx::Rgb PixelOf(const gfx::Surface& picture, HWND control, LONG x, LONG y) {
    POINTL p{x, y};
    // The controls here are children of the owner window, which is top-level, so the parent's
    // coordinates are those of the picture.
    WinMapWindowPoints(control, WinQueryWindow(control, QW_PARENT), &p, 1);
    // The top byte is set so that a point outside the picture cannot pass for a colour such as
    // 0x000000.
    if (p.x < 0 || p.y < 0 || p.x >= picture.Width() || p.y >= picture.Height()) return 0xFF000000u;
    // Window coordinates count y from the bottom and the picture counts rows from the top: in a
    // picture of 240 rows, y = 10 is row 229.
    return picture.PixelRgb(p.x, picture.Height() - 1 - p.y);
}

gfx::Rgb PixelOf(HWND control, LONG x, LONG y) { return PixelOf(Snapshot(control), control, x, y); }

// The control's picture, row by row.
std::vector<gfx::Rgb> PictureOf(HWND control) {
    // One snapshot serves all the pixels, so they show the same moment and the program is waited
    // for just once.
    gfx::Surface picture = Snapshot(control);
    RECTL r{};
    WinQueryWindowRect(control, &r);
    std::vector<gfx::Rgb> pixels;
    for (LONG y = 0; y < r.yTop; ++y) {
        for (LONG x = 0; x < r.xRight; ++x) pixels.push_back(PixelOf(picture, control, x, y));
    }
    return pixels;
}

// Dark means that the three channels add up to less than 288: 0x404040 gives 192 and is dark,
// 0x808080 gives 384 and is not.
bool IsDark(gfx::Rgb c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x60; }

TEST(ControlsLook, DefaultMarkMovesWithBmSetDefault) {
    OwnerWindow owner([](HAB, HWND w) {
        AddControl(w, WC_BUTTON, 1, "OK", BS_PUSHBUTTON | BS_DEFAULT, 10, 10, 80, 28);
        AddControl(w, WC_BUTTON, 2, "Cancel", BS_PUSHBUTTON, 100, 10, 80, 28);
    });
    HWND ok = owner.Control(1);
    HWND cancel = owner.Control(2);
    // The top left corner: the default mark's dark border, or a bevel's lit edge.
    EXPECT_EQ(PixelOf(ok, 0, 27), theme::kDefaultButtonBorder);
    // The buttons are 28 high and y counts from the bottom, so y = 27 is the top row.
    EXPECT_EQ(PixelOf(cancel, 0, 27), theme::kLightEdge);
    WinSendMsg(ok, BM_SETDEFAULT, MPFROMSHORT(FALSE), nullptr);
    WinSendMsg(cancel, BM_SETDEFAULT, MPFROMSHORT(TRUE), nullptr);
    EXPECT_EQ(PixelOf(ok, 0, 27), theme::kLightEdge);
    EXPECT_EQ(PixelOf(cancel, 0, 27), theme::kDefaultButtonBorder);
    EXPECT_TRUE(WinQueryWindowULong(cancel, QWL_STYLE) & BS_DEFAULT) << "the dialog finds it by its style";
    EXPECT_FALSE(WinQueryWindowULong(ok, QWL_STYLE) & BS_DEFAULT);
}

TEST(ControlsLook, FocusIsVisibleOnButtonsAndFields) {
    OwnerWindow owner([](HAB, HWND w) {
        AddControl(w, WC_BUTTON, 1, "OK", BS_PUSHBUTTON, 10, 10, 80, 28);
        AddControl(w, WC_BUTTON, 2, "Check", BS_CHECKBOX, 10, 50, 120, 20);
        AddControl(w, WC_ENTRYFIELD, 3, "text", ES_MARGIN, 10, 80, 120, 24);
    });
    for (USHORT id : {1, 2, 3}) {
        HWND control = owner.Control(id);
        // The focus goes to the owner window first, so that the first picture shows the control
        // without it.
        WinSetFocus(HWND_DESKTOP, owner.hwnd());
        auto without = PictureOf(control);
        WinSetFocus(HWND_DESKTOP, control);
        EXPECT_NE(PictureOf(control), without) << "control " << id;
    }
}

TEST(ControlsLook, EntryFieldScrollsToKeepTheCursorInView) {
    OwnerWindow owner(
        [](HAB, HWND w) { AddControl(w, WC_ENTRYFIELD, 1, "", ES_MARGIN | ES_AUTOSCROLL, 10, 10, 80, 24); });
    HWND field = owner.Control(1);
    robot::Click(field);
    // Counts dark pixels in x 30 to 59 and y 4 to 19 of the 80 by 24 field, away from its edges,
    // so that a dark frame would not be counted as letters.
    auto darkInMiddle = [&] {
        gfx::Surface picture = Snapshot(field);
        int dark = 0;
        for (LONG x = 30; x < 60; ++x) {
            for (LONG y = 4; y < 20; ++y) dark += IsDark(PixelOf(picture, field, x, y));
        }
        return dark;
    };
    robot::Type(std::string(12, 'W'));
    EXPECT_GT(darkInMiddle(), 0);
    // Blanks typed after the letters push them out to the left.
    robot::Type(std::string(20, ' '));
    // The text is whole; it is just the view that has moved, so the empty middle below comes from
    // scrolling and not from lost letters.
    EXPECT_EQ(robot::Text(field), std::string(12, 'W') + std::string(20, ' '));
    EXPECT_EQ(darkInMiddle(), 0);
    robot::Key(VK_HOME);
    EXPECT_GT(darkInMiddle(), 0) << "back at the start, the letters show again";
}

TEST(ControlsLook, StaticIconShowsTheIconResource) {
    static ResourceModule module;
    // The icon is 4 by 4, all 16 pixels opaque red, and the control's text "#1" asks for it by its
    // number.
    module.icons.push_back(IconResource{1, 4, 4, std::vector<std::uint32_t>(16, 0xFFFF0000u)});
    UseProgramResources(&module);
    OwnerWindow owner([](HAB, HWND w) { AddControl(w, WC_STATIC, 1, "#1", SS_ICON, 10, 10, 32, 32); });
    // The icon keeps its size in the 32 by 32 control: the middle is red, while (2, 2), which a
    // stretched icon would cover, still shows the dialog's face.
    EXPECT_EQ(PixelOf(owner.Control(1), 16, 16), 0xFF0000u);
    EXPECT_EQ(PixelOf(owner.Control(1), 2, 2), theme::kDialogFace);
}

}  // namespace
