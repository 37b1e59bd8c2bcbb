// SPDX-License-Identifier: Apache-2.0
// Window positions and sizes, coordinate mapping and system values.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"
#include "pm/testing_hooks.h"

#include <algorithm>

#include <unistd.h>

namespace pm {

namespace {
// Guarded by LayerMutex: FailNextWindowPositions sets it and WinSetWindowPos counts it down.
int failPositions = 0;
}

// Replaces the count instead of adding to it. After a call with 2, the next two WinSetWindowPos
// calls on a live window return FALSE and the third goes through. Calls on an unknown or dying
// window don't use up the count, and direct PlaceWindow calls ignore it.
void FailNextWindowPositions(int count) {
    LayerLock lock(LayerMutex());
    failPositions = count;
}

// Copies what the display driver needs, so that PlaceWindow can call the driver after it has let
// go of the lock. The caller holds LayerMutex and passes a non-null window.
TopLevelInfo TopLevelInfoLocked(const Window* w) {
    TopLevelInfo info;
    info.hwnd = w->hwnd;
    info.title = w->text;
    info.x = w->x;
    info.y = w->y;
    info.cx = w->cx;
    info.cy = w->cy;
    if (Window* owner = TopLevelLocked(FindWindowLocked(w->owner))) info.owner = owner->hwnd;
    info.dialog = (w->style & FS_DLGBORDER) != 0;
    info.popup = w->className == WC_MENU;
    info.takesDrops = !info.dialog && !info.popup && !(w->style & WS_DISABLED);
    return info;
}

}  // namespace pm

using namespace pm;

// The lock ends with the inner block because PlaceWindow takes it for itself. The window may go
// away in between, so PlaceWindow looks it up again.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    CritSecGate();
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->destroying) return FALSE;
        if (failPositions > 0) {
            --failPositions;
            return FALSE;
        }
    }
    return PlaceWindow(hwnd, hwndInsertBehind, x, y, cx, cy, fl);
}

// Works in two phases: all window state changes under the lock, then messages, driver calls and
// activation follow without it, using only the locals and the copy in info. The Window pointer
// must not be used in the second phase, since a message handler may destroy the window.
BOOL pm::PlaceWindow(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
    LONG oldCx = 0, oldCy = 0;
    bool sized = false, topLevel = false, wasShowing = false, nowShowing = false;
    TopLevelInfo info;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->destroying) return FALSE;
        topLevel = w->parent == HWND_DESKTOP;
        wasShowing = IsShowingLocked(w);
        Window* parent = FindWindowLocked(w->parent);
        if (parent && wasShowing) InvalidateLocked(parent, true);  // uncover what it leaves
        oldCx = w->cx;
        oldCy = w->cy;
        if (fl & SWP_MOVE) {
            w->x = x;
            w->y = y;
        }
        if (fl & SWP_SIZE) {
            // Negative sizes are stored as 0 before the comparison, so asking for -5 on a window
            // of width 0 is no change of width.
            w->cx = cx < 0 ? 0 : cx;
            w->cy = cy < 0 ? 0 : cy;
            sized = w->cx != oldCx || w->cy != oldCy;
        }
        if (fl & SWP_SHOW) w->style |= WS_VISIBLE;
        // Applied after SWP_SHOW, so hiding wins when both flags are given.
        if (fl & SWP_HIDE) w->style &= ~WS_VISIBLE;
        if (fl & SWP_ZORDER) {
            // Sibling lists run from bottom to top: the front is the lowest window, the back the
            // topmost.
            auto& siblings = parent ? parent->children : TopLevelOrderLocked();
            // A window whose parent is neither found nor the desktop must not slip into the
            // top-level order.
            if (parent || topLevel) {
                // Taking the handle out first keeps it from standing in the list twice.
                std::erase(siblings, hwnd);
                if (hwndInsertBehind == HWND_BOTTOM) {
                    siblings.insert(siblings.begin(), hwnd);
                } else {
                    siblings.push_back(hwnd);
                }
            }
        }
        nowShowing = IsShowingLocked(w);
        if (topLevel && nowShowing) {
            auto& order = TopLevelOrderLocked();
            // WindowFromScreenPointLocked searches only this list, so a shown top-level window has
            // to be in it. One already listed keeps its place.
            if (std::find(order.begin(), order.end(), hwnd) == order.end()) order.push_back(hwnd);
        }
        if (nowShowing) InvalidateLocked(w, true);
        if (parent && nowShowing) InvalidateLocked(parent, true);
        info = TopLevelInfoLocked(w);
    }
    // Carries the old size first, then the new one, and is sent only when the size really changed.
    if (sized) WinSendMsg(hwnd, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(info.cx, info.cy));
    if (topLevel && nowShowing && !wasShowing) RecordShownTitle(info.title);
    // The driver hears of the change between before and after; a window hidden both times causes
    // no call.
    if (topLevel && Driver()) {
        if (nowShowing && !wasShowing) {
            Driver()->WindowShown(info);
        } else if (!nowShowing && wasShowing) {
            Driver()->WindowHidden(hwnd);
        } else if (nowShowing) {
            Driver()->WindowChanged(info);
        }
    }
    // Hiding the active window hands activation on. The successor is picked under the lock, but
    // activated after it is released.
    if (topLevel && wasShowing && !nowShowing) {
        HWND next = 0;
        {
            LayerLock lock(LayerMutex());
            if (ActiveLocked() == hwnd) next = NextActiveLocked(hwnd);
        }
        if (next) WinSetActiveWindow(HWND_DESKTOP, next);
    }
    if ((fl & SWP_ACTIVATE) && nowShowing) WinSetActiveWindow(HWND_DESKTOP, hwnd);
    return TRUE;
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp) {
    CritSecGate();
    if (!pswp) return FALSE;
    *pswp = SWP{};
    // The result is cleared first, so a failed lookup leaves only the handle set.
    pswp->hwnd = hwnd;
    if (hwnd == HWND_DESKTOP) {
        pswp->cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        pswp->cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        return TRUE;
    }
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    pswp->x = w->x;
    pswp->y = w->y;
    pswp->cx = w->cx;
    pswp->cy = w->cy;
    // Looks at the window's own style alone; a visible child of a hidden parent is not reported as
    // hidden.
    if (!(w->style & WS_VISIBLE)) pswp->fs |= SWP_HIDE;
    return TRUE;
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl) {
    CritSecGate();
    if (!prcl) return FALSE;
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp)) return FALSE;
    *prcl = RECTL{0, 0, swp.cx, swp.cy};
    return TRUE;
}

// Both windows are resolved before any point changes, so a failed call leaves the array as it was.
// With origins (100,50) and (30,20), the point (5,5) becomes (75,35).
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* pptl, LONG cwpt) {
    CritSecGate();
    if (!pptl || cwpt < 0) return FALSE;
    LayerLock lock(LayerMutex());
    POINTL from{0, 0}, to{0, 0};
    if (hwndFrom != HWND_DESKTOP) {
        Window* w = FindWindowLocked(hwndFrom);
        if (!w) return FALSE;
        from = ScreenOriginLocked(w);
    }
    if (hwndTo != HWND_DESKTOP) {
        Window* w = FindWindowLocked(hwndTo);
        if (!w) return FALSE;
        to = ScreenOriginLocked(w);
    }
    for (LONG i = 0; i < cwpt; ++i) {
        pptl[i].x += from.x - to.x;
        pptl[i].y += from.y - to.y;
    }
    return TRUE;
}

HWND WinWindowFromPoint(HWND hwnd, const POINTL* pptl, BOOL) {
    CritSecGate();
    if (!pptl) return 0;
    // Mapping works on a copy, as the caller's point is const.
    POINTL p = *pptl;
    if (hwnd != HWND_DESKTOP) WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    LayerLock lock(LayerMutex());
    return WindowFromScreenPointLocked(p.x, p.y);
}

LONG WinQuerySysValue(HWND, SHORT iSysValue) {
    CritSecGate();
    DisplayDriver* driver = Driver();
    switch (iSysValue) {
        case SV_CXSCREEN:
            return driver ? driver->ScreenWidth() : 0;
        case SV_CYSCREEN:
            return driver ? driver->ScreenHeight() : 0;
        case SV_CXBORDER:
        case SV_CYBORDER:
            return 1;
        case SV_ALARM:
            return 1;
        default:
            return 0;
    }
}

BOOL WinQueryWindowProcess(HWND hwnd, PID* ppid, TID* ptid) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    if (ppid) *ppid = static_cast<PID>(getpid());
    // Either output pointer may be null; a window without a thread yields thread 0.
    if (ptid) *ptid = w->thread ? w->thread->tid : 0;
    return TRUE;
}

// Children paint over their parent, so a repainted parent repaints them too.
BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return FALSE;
    InvalidateLocked(w, true);
    return TRUE;
}

namespace pm {
// Walks from the topmost window down; the caller holds LayerMutex. Returns 0 when no shown window
// lies under the point.
HWND WindowFromScreenPointLocked(LONG x, LONG y) {
    auto& order = TopLevelOrderLocked();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* top = FindWindowLocked(*it);
        if (!top || !IsShowingLocked(top)) continue;
        // Right and far edges are exclusive: x 10 with cx 20 covers 10 to 29.
        if (x < top->x || y < top->y || x >= top->x + top->cx || y >= top->y + top->cy) continue;
        // Descend to the deepest shown child under the point, top-most first.
        Window* w = top;
        // Kept relative to w. Screen x 150 in a window at 100 gives 50, and in its child at 20
        // gives 30.
        LONG lx = x - top->x, ly = y - top->y;
        // Each pass goes down one level and restarts with that child's children; a pass without a
        // hit ends the search.
        for (bool descended = true; descended;) {
            descended = false;
            for (auto c = w->children.rbegin(); c != w->children.rend(); ++c) {
                Window* child = FindWindowLocked(*c);
                if (!child || !(child->style & WS_VISIBLE)) continue;
                if (lx >= child->x && ly >= child->y && lx < child->x + child->cx && ly < child->y + child->cy) {
                    lx -= child->x;
                    ly -= child->y;
                    w = child;
                    descended = true;
                    break;
                }
            }
        }
        return w->hwnd;
    }
    return 0;
}
}  // namespace pm
