// SPDX-License-Identifier: Apache-2.0
// The default processing of messages that a window procedure leaves alone.
#include "kernel/dos.h"
#include "pm/core.h"

using namespace pm;

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CritSecGate();
    switch (msg) {
        case WM_CLOSE: {
            LayerLock lock(LayerMutex());
            // Closing destroys nothing here: WM_QUIT goes to the queue of the window's thread,
            // behind what is already posted. An unknown handle posts nothing.
            if (Window* w = FindWindowLocked(hwnd))
                PostLocked(w->queue.get(), QMSG{0, WM_QUIT, nullptr, nullptr, 0, {0, 0}});
            return nullptr;
        }
        case WM_SYSCOMMAND: {
            USHORT command = SHORT1FROMMP(mp1);
            if (command == SC_CLOSE) {
                // Posted, not sent, so the window's own procedure gets WM_CLOSE later and may
                // handle it before the default above does.
                WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
                return nullptr;
            }
            if (Hooks().helpCommand && Hooks().helpCommand(hwnd, command)) return nullptr;
            return nullptr;
        }
        case WM_SETWINDOWTEXT:
            return MRFROMLONG(StoreWindowText(hwnd, static_cast<const char*>(PVOIDFROMMP(mp1))));
        case WM_TRANSLATEACCEL:
        case WM_CHAR:
        case WM_HELP: {
            // Passed up: keys to the owner (a control's dialog) or the parent,
            // so the frame or dialog at the top sees what no control took.
            HWND next = 0;
            {
                LayerLock lock(LayerMutex());
                Window* w = FindWindowLocked(hwnd);
                if (!w) return nullptr;
                if (msg == WM_TRANSLATEACCEL) {
                    // Accelerators climb by parent alone, even when the window has an owner.
                    next = w->parent;
                } else {
                    next = w->owner ? w->owner : w->parent;
                }
                // The desktop and the object window end the climb.
                if (next == HWND_DESKTOP || next == HWND_OBJECT) next = 0;
            }
            // Sent with the lock released, since a window procedure runs here. One that leaves the
            // message alone comes back to this case, one window higher.
            if (next) return WinSendMsg(next, msg, mp1, mp2);
            // Reached only at the top of the chain, so `hwnd` is the last window that WM_HELP came
            // to, not necessarily the first.
            if (msg == WM_HELP && Hooks().helpKey && Hooks().helpKey(hwnd)) return MRFROMLONG(TRUE);
            return nullptr;
        }
        case WM_PAINT: {
            // An empty paint still has to begin and end, or the window would stay marked and
            // WM_PAINT would keep coming.
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_BUTTON1DOWN: {
            HWND top = 0;
            {
                LayerLock lock(LayerMutex());
                Window* t = TopLevelLocked(FindWindowLocked(hwnd));
                if (t && t->parent == HWND_DESKTOP) top = t->hwnd;
            }
            // Only the handle leaves the locked block, as activation can run window procedures. A
            // window that is already active is left as it is.
            if (top && WinQueryActiveWindow(HWND_DESKTOP) != top) WinSetActiveWindow(HWND_DESKTOP, top);
            return MRFROMLONG(TRUE);
        }
        default:
            return nullptr;
    }
}
