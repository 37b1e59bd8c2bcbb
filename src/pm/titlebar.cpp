// SPDX-License-Identifier: Apache-2.0
// The title bar control (WC_TITLEBAR): shows the frame's title in the active
// or inactive colours, moves the frame when dragged, and maximises or
// restores it on a double click.
#include "kernel/dos.h"
#include "pm/controls.h"
#include "pm/frame.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <string>

namespace pm {

namespace {

// Runs the title bar of a frame: it paints its own window text as the title, and turns mouse input
// into moves of the frame or a posted maximise or restore command. The highlight is set through
// TBM_SETHILITE and kept in TitleBarState, which WM_CREATE attaches; without that state, messages
// take the default handling. A drag lasts from press to release and is worked out from the pointer
// and frame positions saved at the press.
struct TitleBarState : ControlState {
    bool active = false;
    bool moving = false;
    POINTL press{};  // screen point of the press
    SWP frameAtPress{};
};

HWND FrameOf(HWND titleBar) {
    // The owner comes first, so a title bar whose parent is some other window still acts on the
    // frame that owns it.
    HWND owner = WinQueryWindow(titleBar, QW_OWNER);
    return owner ? owner : WinQueryWindow(titleBar, QW_PARENT);
}

POINTL ScreenPoint(HWND hwnd, MPARAM mp1) {
    // The casts to SHORT keep the sign: a pointer just outside the window gives 0xFFFF, which must
    // read as -1 and not as 65535.
    POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

// The frame's maximise button says what a double click does.
void ToggleMaximized(HWND frame) {
    HWND buttons = WinWindowFromID(frame, FID_MINMAX);
    if (!buttons) return;
    MENUITEM item{};
    for (USHORT command : {SC_MAXIMIZE, SC_RESTORE}) {
        // Only the success of the query matters; the data in item is not used. The first command
        // the button menu has is posted, not sent, so it runs after this mouse message is
        // finished.
        if (WinSendMsg(buttons, MM_QUERYITEM, MPFROM2SHORT(command, FALSE), MPFROMP(&item))) {
            WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
            return;
        }
    }
}

MRESULT TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlState(hwnd, std::make_unique<TitleBarState>());
        return nullptr;
    }
    auto* state = ControlStateOf<TitleBarState>(hwnd);
    if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case TBM_SETHILITE: {
            bool active = SHORT1FROMMP(mp1) != 0;
            // Repaints only on a real change, so setting the same state again causes no flicker.
            if (state->active != active) {
                state->active = active;
                WinInvalidateRect(hwnd, nullptr, FALSE);
            }
            return MRFROMLONG(TRUE);
        }
        case TBM_QUERYHILITE:
            return MRFROMLONG(state->active ? TRUE : FALSE);
        case WM_PAINT: {
            RECTL rect{};
            HPS hps = WinBeginPaint(hwnd, 0, &rect);
            if (Painter* painter = PainterFromPS(hps)) {
                // The extra byte is for the terminator that WinQueryWindowText writes; the resize
                // below then drops it and keeps only what was copied.
                std::string title(static_cast<size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
                LONG length = WinQueryWindowText(hwnd, static_cast<LONG>(title.size()), title.data());
                title.resize(static_cast<size_t>(length));
                DrawTitleBar(*painter, RECTL{0, 0, painter->Width(), painter->Height()}, title, state->active);
            }
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_BUTTON1DOWN: {
            WinDefWindowProc(hwnd, msg, mp1, mp2);  // activates the frame
            HWND frame = FrameOf(hwnd);
            // A maximised frame is not dragged, so this returns before a move is started.
            if (WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED) return MRFROMLONG(TRUE);
            // No drag starts if the frame's position cannot be read, since later moves are added
            // to it.
            state->moving = WinQueryWindowPos(frame, &state->frameAtPress) != FALSE;
            state->press = ScreenPoint(hwnd, mp1);
            return MRFROMLONG(TRUE);
        }
        case WM_MOUSEMOVE:
            if (state->moving) {
                // Screen points are needed because the title bar travels with the frame. With the
                // frame at x 40, a press at 100 and the pointer now at 130, the frame goes to 40 +
                // 130 - 100 = 70; starting from the press each time keeps errors from adding up.
                POINTL now = ScreenPoint(hwnd, mp1);
                PlaceWindow(FrameOf(hwnd), 0, state->frameAtPress.x + now.x - state->press.x,
                            state->frameAtPress.y + now.y - state->press.y, 0, 0, SWP_MOVE);
            }
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
            state->moving = false;
            return MRFROMLONG(TRUE);
        case WM_BUTTON1DBLCLK:
            state->moving = false;
            ToggleMaximized(FrameOf(hwnd));
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// One line of the system font with a scaled margin of 4 above and below: a 16-pixel line at 96 DPI
// gives 16 + 2 * 4 = 24.
LONG TitleBarHeight() { return gfx::Font::System().MaxBaselineExt() + 2 * gfx::Scaled(4); }

void DrawTitleBar(Painter& painter, const RECTL& rect, std::string_view title, bool active) {
    painter.Fill(rect, active ? theme::kActiveTitle : theme::kInactiveTitle);
    const LONG margin = gfx::Scaled(4);
    painter.TextInRect({rect.xLeft + margin, rect.yBottom, rect.xRight - margin, rect.yTop}, title,
                       DT_CENTER | DT_VCENTER, active ? theme::kTitleText : theme::kInactiveTitleText);
}

void RegisterTitleBarClassLocked() { RegisterClassLocked(WindowClass{WC_TITLEBAR, TitleBarProc, 0, 0}); }

}  // namespace pm
