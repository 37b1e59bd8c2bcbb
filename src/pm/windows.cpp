// SPDX-License-Identifier: Apache-2.0
// Creating and destroying windows; their words, text, relations and state.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"
#include "pm/text_cut.h"

#include <algorithm>
#include <cstring>

namespace pm {

namespace {

// Window creation can be made to fail by the robot, to test the program's way
// out of it.
int failCreations = 0;

// A parent that is not found has no child list to correct, so nothing happens then.
void UnlinkFromParentLocked(Window* w) {
    if (Window* parent = FindWindowLocked(w->parent)) std::erase(parent->children, w->hwnd);
}

// Every window below `hwnd`, parents before children.
void CollectTreeLocked(HWND hwnd, std::vector<HWND>& out) {
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    out.push_back(hwnd);
    for (HWND child : w->children) CollectTreeLocked(child, out);
}

}  // namespace

void FailNextWindowCreations(int count) {
    LayerLock lock(LayerMutex());
    failCreations = count;
}

}  // namespace pm

using namespace pm;

// Builds the window record under the lock, then releases it before sending WM_CREATE, because the
// window procedure may call back into the layer. The result is 0 when the thread has no queue, the
// class or parent is unknown, or the window refuses its creation.
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID) {
    CritSecGate();
    if (!pszClass) return 0;
    HWND hwnd = 0;
    {
        LayerLock lock(LayerMutex());
        ThreadContext& me = CurrentThread();
        if (!me.queue) return 0;  // a window needs its thread's queue
        // Calls turned away earlier, for a missing class name or queue, do not use up one of the
        // requested failures.
        if (failCreations > 0) {
            --failCreations;
            return 0;
        }
        const WindowClass* cls = FindClassLocked(pszClass);
        if (!cls) return 0;
        Window* parent = nullptr;
        // For the desktop and the object window, parent stays null and the new window is entered
        // in no child list.
        if (hwndParent != HWND_DESKTOP && hwndParent != HWND_OBJECT) {
            parent = FindWindowLocked(hwndParent);
            if (!parent) return 0;
        }
        // An unknown owner is dropped and creation goes on, whereas an unknown parent makes it
        // fail.
        if (hwndOwner && hwndOwner != HWND_DESKTOP && !FindWindowLocked(hwndOwner)) hwndOwner = 0;
        auto w = std::make_unique<Window>();
        w->hwnd = NewHandleLocked();
        w->className = cls->name;
        w->proc = cls->proc;
        w->classStyle = cls->style;
        w->style = flStyle & ~WS_VISIBLE;  // shown after WM_CREATE
        w->parent = hwndParent;
        w->owner = hwndOwner == HWND_DESKTOP ? 0 : hwndOwner;
        w->id = id;
        w->text = pszName ? pszName : "";
        w->x = x;
        w->y = y;
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
        // The words start as zeros, and their size, fixed by the class, is the bound that
        // AccessWord checks.
        w->words.assign(cls->cbWindowData, 0);
        w->queue = me.queue;
        w->thread = &me;
        hwnd = w->hwnd;
        if (parent) {
            // The child list runs from bottom to top: HWND_BOTTOM goes to the front, and every
            // other value, a sibling's handle included, to the end.
            if (hwndInsertBehind == HWND_BOTTOM) {
                parent->children.insert(parent->children.begin(), hwnd);
            } else {
                parent->children.push_back(hwnd);
            }
        }
        // Ownership moves to the window table here and w is empty afterwards, so the code below
        // works with the handle alone.
        AddWindowLocked(std::move(w));
    }

    if (WinSendMsg(hwnd, WM_CREATE, pCtlData, nullptr)) {
        // The window refused its creation.
        WinDestroyWindow(hwnd);
        return 0;
    }
    if (flStyle & WS_VISIBLE) WinShowWindow(hwnd, TRUE);
    return hwnd;
}

// Works in three stages: under the lock it marks the whole tree and takes it off the screen and
// out of the focus, then it sends WM_DESTROY without the lock, and last it removes the records
// under the lock again. A second call for a window already being destroyed, for instance from its
// own WM_DESTROY, returns FALSE.
BOOL WinDestroyWindow(HWND hwnd) {
    CritSecGate();
    std::vector<HWND> tree;
    bool wasTopLevel = false;
    HWND activateNext = 0;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->destroying) return FALSE;
        // Only the window's own thread goes on from here; a call from another thread is handed
        // over and its answer becomes the result.
        if (w->thread != &CurrentThread()) return LONGFROMMR(DestroyFromOtherThreadLocked(lock, w)) ? TRUE : FALSE;
        CollectTreeLocked(hwnd, tree);
        // These lookups cannot fail, as the lock has been held since the tree was collected.
        // Marking the children too makes WinIsWindow and WinWindowFromID treat them as gone at
        // once.
        for (HWND h : tree) FindWindowLocked(h)->destroying = true;
        wasTopLevel = w->parent == HWND_DESKTOP;
        // Must be read before the next line clears WS_VISIBLE; both the choice of the next active
        // window and the parent's repaint depend on it.
        bool shown = IsShowingLocked(w);
        w->style &= ~WS_VISIBLE;
        // The successor is chosen while the window is still in the table, but activated only after
        // the removal, outside the lock.
        if (wasTopLevel && shown && ActiveLocked() == hwnd) activateNext = NextActiveLocked(hwnd);
        for (HWND h : tree) ForgetFocusLocked(h);
        if (Window* parent = FindWindowLocked(w->parent); parent && shown) InvalidateLocked(parent, true);
    }
    if (wasTopLevel && Driver()) Driver()->WindowHidden(hwnd);

    // WM_DESTROY reaches the window first, then its children.
    for (HWND h : tree) CallWindowProcUnlocked(h, WM_DESTROY, nullptr, nullptr);

    std::vector<std::unique_ptr<Window>> gone;
    {
        LayerLock lock(LayerMutex());
        for (HWND h : tree) {
            Window* w = FindWindowLocked(h);
            // The lock was free while WM_DESTROY ran, so a handle from the list may have been
            // removed since and is looked up again.
            if (!w) continue;
            // Only the root is unlinked, because the parents of all the others are removed along
            // with them.
            if (h == hwnd) UnlinkFromParentLocked(w);
            // Without this, the queue would keep timers for a handle that names no window.
            if (w->queue) std::erase_if(w->queue->timers, [&](const Timer& t) { return t.hwnd == h; });
            gone.push_back(RemoveWindowLocked(h));
        }
    }
    if (wasTopLevel && Driver()) Driver()->WindowDestroyed(hwnd);
    if (activateNext) WinSetActiveWindow(HWND_DESKTOP, activateNext);
    // Control state is released outside the lock; its destructor may call the layer.
    gone.clear();
    return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
    CritSecGate();
    // These two handles stand for no ordinary window record, so they are answered before the
    // lookup.
    if (hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return TRUE;
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    // A window stops counting as one when its destruction begins, even though its record lives on
    // through WM_DESTROY.
    return w && !w->destroying ? TRUE : FALSE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    return w && IsShowingLocked(w) ? TRUE : FALSE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    // Looks at the window's own style only: a child of a disabled window can still count as
    // enabled.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Only the show or hide flag is passed, without a move or size flag, so the zeros are not taken as
// a position or size.
BOOL WinShowWindow(HWND hwnd, BOOL fShow) { return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE); }

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
    CritSecGate();
    bool topLevel = false;
    TopLevelInfo info;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w) return FALSE;
        bool enabled = !(w->style & WS_DISABLED);
        // Asking for the present state succeeds without a repaint or WM_ENABLE. The cast makes any
        // nonzero BOOL count as true, so 2 compares equal to enabled.
        if (enabled == static_cast<bool>(fEnable)) return TRUE;
        if (fEnable) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
            // A disabled window keeps the focus only when the program puts it there.
        }
        InvalidateLocked(w, true);
        // The display learns whether the window takes dropped files now.
        topLevel = w->parent == HWND_DESKTOP && IsShowingLocked(w);
        // Copied under the lock, so that the driver can be told after its release without touching
        // w.
        if (topLevel) info = TopLevelInfoLocked(w);
    }
    if (topLevel && Driver()) Driver()->WindowChanged(info);
    WinSendMsg(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), nullptr);
    return TRUE;
}

namespace {

// Reads or writes a window word; false for a handle of no window or an index
// outside its words.
template <typename T>
bool AccessWord(HWND hwnd, SHORT index, T* value, bool write) {
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    // With 6 bytes of words, a 4-byte value fits at index 2 (2 + 4 = 6) but not at 3. The test for
    // a negative index must come first: -1 would wrap in the cast, and adding 4 would give 3,
    // which passes the size check.
    if (!w || index < 0 || static_cast<size_t>(index) + sizeof(T) > w->words.size()) return false;
    if (write) {
        // Copied bytewise because an index need not be aligned for the type.
        std::memcpy(w->words.data() + index, value, sizeof(T));
    } else {
        std::memcpy(value, w->words.data() + index, sizeof(T));
    }
    return true;
}

}  // namespace

ULONG WinQueryWindowULong(HWND hwnd, SHORT index) {
    CritSecGate();
    // The style is a field of the window record and not part of its words, so it is answered
    // before AccessWord would check the index.
    if (index == QWL_STYLE) {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        return w ? w->style : 0;
    }
    ULONG value = 0;
    return AccessWord(hwnd, index, &value, false) ? value : 0;
}

BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul) {
    CritSecGate();
    return AccessWord(hwnd, index, &ul, true) ? TRUE : FALSE;
}

USHORT WinQueryWindowUShort(HWND hwnd, SHORT index) {
    CritSecGate();
    if (index == QWS_ID) {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        return w ? w->id : 0;
    }
    USHORT value = 0;
    return AccessWord(hwnd, index, &value, false) ? value : 0;
}

BOOL WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us) {
    CritSecGate();
    return AccessWord(hwnd, index, &us, true) ? TRUE : FALSE;
}

HWND WinQueryWindow(HWND hwnd, SHORT cmd) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return 0;
    switch (cmd) {
        case QW_PARENT:
            return w->parent;
        case QW_OWNER:
            return w->owner;
        default:
            return 0;
    }
}

HWND WinWindowFromID(HWND hwndParent, USHORT id) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* parent = FindWindowLocked(hwndParent);
    if (!parent) return 0;
    // Searches direct children only, not deeper ones. If two share an id, the one earlier in the
    // list is returned, and a child being destroyed is passed over.
    for (HWND child : parent->children) {
        Window* c = FindWindowLocked(child);
        if (c && c->id == id && !c->destroying) return child;
    }
    return 0;
}

HWND WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return 0;
    Window* parent = nullptr;
    if (hwndNewParent != HWND_DESKTOP && hwndNewParent != HWND_OBJECT) {
        parent = FindWindowLocked(hwndNewParent);
        // The new parent is checked before the window is unlinked, so a failed call leaves it
        // where it was.
        if (!parent) return 0;
    }
    HWND old = w->parent;
    UnlinkFromParentLocked(w);
    w->parent = hwndNewParent;
    // The window joins the end of the list, which puts it on top of its new siblings.
    if (parent) parent->children.push_back(hwnd);
    InvalidateLocked(w, true);
    return old;
}

HWND WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return 0;
    HWND old = w->owner;
    // The desktop is stored as no owner, the same rule WinCreateWindow follows.
    w->owner = hwndNewOwner == HWND_DESKTOP ? 0 : hwndNewOwner;
    return old;
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    // Climbs the parent links until one matches or no window is found. A button in a dialog in a
    // frame is thus a child of both, while a window is not a child of itself.
    for (Window* w = FindWindowLocked(hwnd); w; w = FindWindowLocked(w->parent)) {
        if (w->parent == hwndParent) return TRUE;
    }
    return FALSE;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
    CritSecGate();
    // The window may keep its text its own way (an entry field cuts it to its
    // limit), so the text goes through its procedure.
    {
        LayerLock lock(LayerMutex());
        if (!FindWindowLocked(hwnd)) return FALSE;
    }
    // Null text is sent as an empty string, so the window procedure gets a real pointer from here.
    return LONGFROMMR(WinSendMsg(hwnd, WM_SETWINDOWTEXT, MPFROMP(pszText ? pszText : ""), nullptr)) ? TRUE : FALSE;
}

namespace pm {
// The default handling of WM_SETWINDOWTEXT: store the text and repaint.
BOOL StoreWindowText(HWND hwnd, const char* text) {
    HWND top = 0;
    TopLevelInfo info;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w) return FALSE;
        w->text = text ? text : "";
        // Its picture lies under its children's (a frame's title bar and
        // buttons): they are painted again after it, as they are for every
        // other repaint.
        InvalidateLocked(w, true);
        if (w->parent == HWND_DESKTOP && IsShowingLocked(w)) {
            // Stays 0 for a child or a window that is not showing, and the driver is then not
            // told.
            top = hwnd;
            info = TopLevelInfoLocked(w);
        }
    }
    if (top && Driver()) Driver()->WindowChanged(info);
    return TRUE;
}
}  // namespace pm

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer) {
    CritSecGate();
    // Without room for even the terminator, the buffer is left untouched.
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) {
        pchBuffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the terminator. For "abé" (4 bytes) and a buffer of 4 the limit is 3;
    // the last character would end at 4, so "ab" is copied and 2 returned.
    size_t n = CutLength(w->text, static_cast<size_t>(cchBufferMax - 1));
    std::memcpy(pchBuffer, w->text.data(), n);
    pchBuffer[n] = '\0';
    return static_cast<LONG>(n);
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    // Counts bytes and not characters, without the terminator: "é" gives 2, and a buffer for the
    // whole text needs 3.
    return w ? static_cast<LONG>(w->text.size()) : 0;
}
