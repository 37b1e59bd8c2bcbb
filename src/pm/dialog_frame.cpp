// SPDX-License-Identifier: Apache-2.0
// The dialog frame: a dialog border, a title bar with the dialog's title that
// moves the dialog when dragged, and a system menu (Move, Close) whose box
// opens it on a click and closes the dialog on a double click.
#include "pm/dialog.h"
#include "pm/frame.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <algorithm>

namespace pm {

namespace {

// Window coordinates start at the lower left, so the bar is measured down from the top edge. The
// box is a square as wide as the title bar is high: with frameCy 200, border 4 and titleBar 22 it
// is left 4, bottom 174, right 26, top 196.
RECTL SystemMenuBoxRect(LONG frameCy, const DialogFrameMetrics& m) {
    LONG top = frameCy - m.border;
    return RECTL{m.border, top - m.titleBar, m.border + m.titleBar, top};
}

// Copies the frame flags out under the lock and moves the box only after the lock is released. A
// frame without a system menu has no FID_SYSMENU child and is left alone.
void PlaceSystemMenuBox(HWND frame) {
    HWND box = WinWindowFromID(frame, FID_SYSMENU);
    SWP swp;
    if (!box || !WinQueryWindowPos(frame, &swp)) return;
    ULONG flags = 0;
    {
        LayerLock lock(LayerMutex());
        if (DialogState* state = DialogStateLocked(FindWindowLocked(frame))) flags = state->frameFlags;
    }
    RECTL r = SystemMenuBoxRect(swp.cy, DialogFrameMetricsFor(flags));
    PlaceWindow(box, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
}

void PaintFrame(HWND frame) {
    RECTL bounds{};
    HPS hps = WinBeginPaint(frame, 0, &bounds);
    Painter* painter = PainterFromPS(hps);
    if (painter) {
        ULONG flags = 0;
        std::string title;
        bool active = false;
        {
            // Title, flags and activation are read together in one hold of the lock; the drawing
            // below then works on these copies without it.
            LayerLock lock(LayerMutex());
            Window* w = FindWindowLocked(frame);
            if (DialogState* state = DialogStateLocked(w)) flags = state->frameFlags;
            if (w) title = w->text;
            active = ActiveLocked() == frame;
        }
        DialogFrameMetrics m = DialogFrameMetricsFor(flags);
        painter->Fill(bounds, theme::kDialogFace);
        if (m.border > 0) painter->Bevel(bounds, true, m.border);
        if (m.titleBar > 0) {
            RECTL bar{m.border, bounds.yTop - m.border - m.titleBar, bounds.xRight - m.border, bounds.yTop - m.border};
            painter->Fill(bar, active ? theme::kActiveTitle : theme::kInactiveTitle);
            // The system menu box covers the left end of the bar, so the title is centred in what
            // remains.
            if (flags & FCF_SYSMENU) bar.xLeft += m.titleBar;
            painter->TextInRect(bar, title, DT_CENTER | DT_VCENTER,
                                active ? theme::kTitleText : theme::kInactiveTitleText);
        }
    }
    WinEndPaint(hps);
}

// ---- Moving ---------------------------------------------------------------------

DialogState* StateOf(HWND dialog) { return ControlStateOf<DialogState>(dialog); }

// Takes window coordinates. The lower and left limits are inside and the upper and right ones
// outside: with height 200, border 4 and titleBar 22, y from 174 to 195 hits and 196 is already
// border.
bool InTitleBar(HWND dialog, LONG x, LONG y) {
    SWP swp{};
    if (!WinQueryWindowPos(dialog, &swp)) return false;
    ULONG flags = 0;
    {
        LayerLock lock(LayerMutex());
        if (DialogState* state = DialogStateLocked(FindWindowLocked(dialog))) flags = state->frameFlags;
    }
    const DialogFrameMetrics m = DialogFrameMetricsFor(flags);
    const LONG top = swp.cy - m.border;
    return m.titleBar > 0 && y >= top - m.titleBar && y < top && x >= m.border && x < swp.cx - m.border;
}

// The casts to SHORT keep the sign, since a pointer held during a drag can be left of or below the
// window: 0xFFFB is -5. Screen points are needed because window coordinates shift as the dialog
// itself moves.
POINTL ScreenPoint(HWND hwnd, MPARAM mp1) {
    POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

// Does nothing unless a keyboard move runs, so callers need not check first. The focus goes back
// only if the dialog still holds it and the earlier window still exists inside the dialog.
void EndKeyboardMove(HWND dialog, DialogMove& move, bool keep) {
    if (!move.byKeyboard) return;
    move.byKeyboard = false;
    if (!keep) PlaceWindow(dialog, 0, move.atStart.x, move.atStart.y, 0, 0, SWP_MOVE);
    const HWND back = move.focusBefore;
    if (WinQueryFocus(HWND_DESKTOP) == dialog && back && WinIsWindow(0, back) && WinIsChild(back, dialog))
        WinSetFocus(HWND_DESKTOP, back);
}

// The system menu's Move: the arrow keys move the dialog until Enter keeps
// or Esc undoes it; meanwhile the dialog holds the focus.
void StartKeyboardMove(HWND dialog, DialogMove& move) {
    // Without a start position there would be nothing to return to on Esc, so the move does not
    // begin.
    if (!WinQueryWindowPos(dialog, &move.atStart)) return;
    move.byKeyboard = true;
    move.offset = {};
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    // Must be read before the focus moves to the dialog; 0 means that there is nothing to give
    // back.
    move.focusBefore = focus != dialog ? focus : 0;
    WinSetFocus(HWND_DESKTOP, dialog);
}

MRESULT DialogFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            auto state = std::make_unique<DialogState>();
            // OpenDialog passes the address of its own local flags, so the value is copied here
            // and the pointer is not kept.
            const ULONG* flags = static_cast<const ULONG*>(PVOIDFROMMP(mp1));
            state->frameFlags = flags ? *flags : FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
            const ULONG frameFlags = state->frameFlags;
            // The box lies in the title bar and takes its size from it, so a frame without a title
            // bar gets no system menu.
            bool systemMenu = (frameFlags & FCF_SYSMENU) && (frameFlags & FCF_TITLEBAR);
            // Has to come before PlaceSystemMenuBox, which reads the flags from this state;
            // without it they would be 0 and the box would have no size.
            SetControlState(hwnd, std::move(state));
            if (systemMenu) {
                // Move and Close: a dialog has no sizing border and no buttons.
                if (!CreateSystemMenu(hwnd, frameFlags & (FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_BORDER))) {
                    return MRFROMLONG(TRUE);  // the frame cannot be made without it
                }
                PlaceSystemMenuBox(hwnd);
            }
            return nullptr;
        }
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_MOVE) {
                if (DialogState* state = StateOf(hwnd)) StartKeyboardMove(hwnd, state->move);
                return nullptr;
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);  // Close, and the help commands
        // Dragged by its title bar, the dialog follows the pointer; the
        // window that took the press keeps the pointer until its release.
        case WM_BUTTON1DOWN: {
            WinDefWindowProc(hwnd, msg, mp1, mp2);  // activates the dialog
            DialogState* state = StateOf(hwnd);
            if (!state) return MRFROMLONG(TRUE);
            // Keyboard move and drag share atStart, so the first is ended, keeping its position,
            // before the drag records a new start.
            EndKeyboardMove(hwnd, state->move, true);
            const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
            state->move.dragging = InTitleBar(hwnd, x, y) && WinQueryWindowPos(hwnd, &state->move.atStart);
            state->move.press = ScreenPoint(hwnd, mp1);
            return MRFROMLONG(TRUE);
        }
        case WM_MOUSEMOVE:
            if (DialogState* state = StateOf(hwnd); state && state->move.dragging) {
                const POINTL now = ScreenPoint(hwnd, mp1);
                // The place is worked out from the start of the drag, not from the last step, so
                // errors cannot add up: start x 100, press at 250, pointer now at 265 gives 115.
                PlaceWindow(hwnd, 0, state->move.atStart.x + now.x - state->move.press.x,
                            state->move.atStart.y + now.y - state->move.press.y, 0, 0, SWP_MOVE);
            }
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
            if (DialogState* state = StateOf(hwnd)) state->move.dragging = false;
            return MRFROMLONG(TRUE);
        case WM_SIZE:
            // The box hangs from the top edge while positions count from the bottom, so a new
            // height moves it.
            PlaceSystemMenuBox(hwnd);
            return nullptr;
        case WM_ACTIVATE:
            WinInvalidateRect(hwnd, nullptr, FALSE);  // the title bar shows the activation
            return nullptr;
        case WM_PAINT:
            PaintFrame(hwnd);
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// OpenDialog sizes the window with these same numbers that painting and hit testing use, so they
// must agree. FCF_DLGBORDER wins when both border flags are set; with no flags both measures are
// 0.
DialogFrameMetrics DialogFrameMetricsFor(ULONG frameFlags) {
    DialogFrameMetrics m;
    if (frameFlags & FCF_DLGBORDER) {
        m.border = gfx::Scaled(4);
    } else if (frameFlags & FCF_BORDER) {
        m.border = gfx::Scaled(1);
    }
    if (frameFlags & FCF_TITLEBAR) m.titleBar = gfx::Font::System().MaxBaselineExt() + gfx::Scaled(6);
    return m;
}

// WinDefDlgProc asks here before it handles its own dialog keys, so true keeps Tab, Enter and Esc
// from acting on the controls during a move.
bool DialogMoveKey(HWND dialog, USHORT flags, USHORT virtualKey) {
    DialogState* state = StateOf(dialog);
    if (!state || !state->move.byKeyboard) return false;
    DialogMove& move = state->move;
    if (WinQueryFocus(HWND_DESKTOP) != dialog) {
        move.byKeyboard = false;  // the focus went elsewhere: the dialog stays where it is now
        return false;
    }
    // Key releases and plain characters are swallowed without effect, so one key stroke does not
    // move the dialog twice.
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return true;
    const LONG step = gfx::Scaled(8);
    switch (virtualKey) {
        case VK_NEWLINE:
        case VK_ENTER:
            EndKeyboardMove(dialog, move, true);
            return true;
        case VK_ESC:
            EndKeyboardMove(dialog, move, false);
            return true;
        case VK_LEFT:
            move.offset.x -= step;
            break;
        case VK_RIGHT:
            move.offset.x += step;
            break;
        case VK_UP:
            // Up adds to y because the origin is at the lower left.
            move.offset.y += step;
            break;
        case VK_DOWN:
            move.offset.y -= step;
            break;
        default:
            return true;  // every key is the move's while it runs
    }
    // The offset is the sum of all steps since the start: with a step of 8, two presses of Right
    // and one of Left put the dialog 8 to the right of atStart.
    PlaceWindow(dialog, 0, move.atStart.x + move.offset.x, move.atStart.y + move.offset.y, 0, 0, SWP_MOVE);
    return true;
}

// WinDefDlgProc skips the accelerators while this holds, so that keys such as F1 reach
// DialogMoveKey unchanged. Unlike that function it leaves the move's state as it is.
bool DialogMovingByKeyboard(HWND dialog) {
    DialogState* state = StateOf(dialog);
    return state && state->move.byKeyboard && WinQueryFocus(HWND_DESKTOP) == dialog;
}

// OpenDialog puts the dialog's procedure on the window in place of this one; WinDefDlgProc finds
// DialogFrameProc again through the class registered here.
void RegisterDialogFrameClassLocked() { RegisterClassLocked(WindowClass{kDialogFrameClass, DialogFrameProc, 0, 0}); }

}  // namespace pm
