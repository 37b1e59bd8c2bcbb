// SPDX-License-Identifier: Apache-2.0
// The focus window and the active top-level window.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"

namespace pm {

namespace {
// Records which window has the focus and which top-level window is active, and tells the windows
// concerned when either changes. Both handles are shared state behind the layer lock, which the
// functions ending in Locked leave to their caller. Messages go out only after the lock is
// released, because their handlers may call back in here. Setting the focus can activate a window
// and activating one can set the focus; each function stores its new handle before calling the
// other, and that ends the recursion.
HWND focusWindow = 0;
HWND activeWindow = 0;

bool IsLiveDescendantLocked(HWND hwnd, HWND top) {
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->destroying) return false;
    Window* t = TopLevelLocked(w);
    return t && t->hwnd == top;
}
}  // namespace

HWND FocusLocked() { return focusWindow; }
HWND ActiveLocked() { return activeWindow; }

void ForgetFocusLocked(HWND hwnd) {
    if (focusWindow == hwnd) focusWindow = 0;
    if (activeWindow == hwnd) activeWindow = 0;
}

// The window to activate when `leaving` goes: its owner's top-level window when
// that is shown and enabled, else the top-most other shown window.
HWND NextActiveLocked(HWND leaving) {
    Window* w = FindWindowLocked(leaving);
    if (w && w->owner) {
        Window* owner = TopLevelLocked(FindWindowLocked(w->owner));
        if (owner && owner->hwnd != leaving && !owner->destroying && IsShowingLocked(owner)) return owner->hwnd;
    }
    auto& order = TopLevelOrderLocked();
    // The order runs from bottom to top, since activation appends the raised window, so the search
    // starts at the back.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* other = FindWindowLocked(*it);
        if (*it != leaving && other && !other->destroying && IsShowingLocked(other)) return *it;
    }
    return 0;
}

}  // namespace pm

using namespace pm;

BOOL WinSetFocus(HWND, HWND hwnd) {
    CritSecGate();
    HWND old = 0;
    HWND top = 0;
    {
        LayerLock lock(LayerMutex());
        Window* w = nullptr;
        if (hwnd && hwnd != HWND_DESKTOP) {
            w = FindWindowLocked(hwnd);
            if (!w || w->destroying) return FALSE;
        }
        if (hwnd == HWND_DESKTOP) hwnd = 0;
        if (hwnd == focusWindow) return TRUE;
        old = focusWindow;
        focusWindow = hwnd;
        if (w) {
            Window* t = TopLevelLocked(w);
            if (t && t->parent == HWND_DESKTOP) {
                // Remembered per top-level window, so that activating it later can bring the focus
                // back here.
                t->lastFocus = hwnd;
                top = t->hwnd;
            }
        }
    }
    // Activation comes before the focus messages, so a frame knows it is active by the time its
    // child gains the focus.
    if (top && top != WinQueryActiveWindow(HWND_DESKTOP)) WinSetActiveWindow(HWND_DESKTOP, top);
    if (old) WinSendMsg(old, WM_SETFOCUS, MPFROMHWND(hwnd), MPFROMSHORT(FALSE));
    {
        LayerLock lock(LayerMutex());
        if (focusWindow != hwnd) return TRUE;  // the losing window moved the focus on
    }
    if (hwnd) WinSendMsg(hwnd, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    return TRUE;
}

HWND WinQueryFocus(HWND) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    return focusWindow;
}

HWND WinQueryActiveWindow(HWND) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    return activeWindow;
}

BOOL WinSetActiveWindow(HWND, HWND hwnd) {
    CritSecGate();
    HWND old = 0;
    HWND top = 0;
    HWND restore = 0;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->destroying) return FALSE;
        Window* t = TopLevelLocked(w);
        if (!t || t->parent != HWND_DESKTOP) return FALSE;
        top = t->hwnd;
        auto& order = TopLevelOrderLocked();
        // Raising happens even when the window is already active; only the messages are skipped
        // then.
        std::erase(order, top);
        order.push_back(top);
        if (top == activeWindow) return TRUE;
        old = activeWindow;
        activeWindow = top;
        // The remembered window may have been destroyed or moved under another top-level window
        // since, and then the top-level window itself takes the focus.
        restore = IsLiveDescendantLocked(t->lastFocus, top) ? t->lastFocus : top;
        if (focusWindow && IsLiveDescendantLocked(focusWindow, top)) restore = 0;  // focus already inside
    }
    if (old) WinSendMsg(old, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(top));
    WinSendMsg(top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(old));
    if (restore) WinSetFocus(HWND_DESKTOP, restore);
    return TRUE;
}
