// SPDX-License-Identifier: Apache-2.0
// The dialog frame: a dialog border, a title bar with the dialog's title, and
// a system menu box whose click closes the dialog as Alt+F4 does.
#include "pm/dialog.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <algorithm>

namespace pm {

namespace {

constexpr const char* kSystemMenuBoxClass = "#DialogSystemMenu";
constexpr SHORT kPressedWord = 0;  // the system menu box's word: 1 while pressed

RECTL SystemMenuBoxRect(LONG frameCy, const DialogFrameMetrics& m) {
    LONG top = frameCy - m.border;
    return RECTL{m.border, top - m.titleBar, m.border + m.titleBar, top};
}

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
    WinSetWindowPos(box, HWND_TOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, SWP_MOVE | SWP_SIZE);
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
            if (flags & FCF_SYSMENU) bar.xLeft += m.titleBar;
            painter->TextInRect(bar, title, DT_CENTER | DT_VCENTER,
                                active ? theme::kTitleText : theme::kInactiveTitleText);
        }
    }
    WinEndPaint(hps);
}

// The system menu box: a raised square with the platform's bar in it.
void PaintSystemMenuBox(HWND box) {
    RECTL r{};
    HPS hps = WinBeginPaint(box, 0, &r);
    if (Painter* painter = PainterFromPS(hps)) {
        bool pressed = WinQueryWindowULong(box, kPressedWord) != 0;
        painter->Fill(r, theme::kDialogFace);
        painter->Bevel(r, !pressed, gfx::Scaled(1));
        LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
        LONG barHeight = std::max<LONG>(gfx::Scaled(2), h / 8);
        RECTL bar{w / 4, (h - barHeight) / 2, w - w / 4, (h - barHeight) / 2 + barHeight};
        painter->Fill(bar, theme::kWindowText);
    }
    WinEndPaint(hps);
}

MRESULT SystemMenuBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintSystemMenuBox(hwnd);
            return nullptr;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the dialog
            WinSetWindowULong(hwnd, kPressedWord, 1);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP: {
            bool pressed = WinQueryWindowULong(hwnd, kPressedWord) != 0;
            WinSetWindowULong(hwnd, kPressedWord, 0);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            RECTL r{};
            WinQueryWindowRect(hwnd, &r);
            SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
            bool inside = x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
            // The system menu of a dialog holds Close only, so its box closes.
            if (pressed && inside) {
                WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                           MPFROM2SHORT(CMDSRC_MENU, TRUE));
            }
            return MRFROMLONG(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT DialogFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            auto state = std::make_unique<DialogState>();
            const ULONG* flags = static_cast<const ULONG*>(PVOIDFROMMP(mp1));
            state->frameFlags = flags ? *flags : FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
            bool systemMenu = (state->frameFlags & FCF_SYSMENU) && (state->frameFlags & FCF_TITLEBAR);
            SetControlState(hwnd, std::move(state));
            if (systemMenu) {
                if (!WinCreateWindow(hwnd, kSystemMenuBoxClass, "", WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP, FID_SYSMENU,
                                     nullptr, nullptr)) {
                    return MRFROMLONG(TRUE);  // the frame cannot be made without it
                }
                PlaceSystemMenuBox(hwnd);
            }
            return nullptr;
        }
        case WM_SIZE:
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

void RegisterDialogFrameClassLocked() {
    RegisterClassLocked(WindowClass{kDialogFrameClass, DialogFrameProc, 0, 0});
    RegisterClassLocked(WindowClass{kSystemMenuBoxClass, SystemMenuBoxProc, 0, 4});
}

}  // namespace pm
