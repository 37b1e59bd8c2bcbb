// SPDX-License-Identifier: Apache-2.0
// The dialog manager: dialogs built from templates, their modal loop and
// their end.
#include "kernel/dos.h"
#include "pm/dialog.h"
#include "pm/gfx/font.h"
#include "pm/resource.h"

#include <map>

namespace pm {

namespace {

// Modal holds on top-level windows: a window stays disabled while any modal
// window runs over it, and is enabled again only by the end of the last one,
// and only when it was enabled before the first. Under LayerMutex().
struct OwnerHold {
    int count = 0;
    bool disabledByHold = false;
};
std::map<HWND, OwnerHold>& OwnerHolds() {
    static std::map<HWND, OwnerHold> holds;
    return holds;
}

// Dialog units of the system font: a quarter of the average character width
// across, an eighth of the line height up.
LONG UnitsToPixelsX(LONG units) { return units * gfx::Font::System().AverageCharWidth() / 4; }
LONG UnitsToPixelsY(LONG units) { return units * gfx::Font::System().MaxBaselineExt() / 8; }

DialogLayout LayoutFromTemplate(const DialogTemplate& t) {
    DialogLayout layout;
    layout.title = t.title ? t.title : "";
    layout.frameFlags = t.frameFlags;
    layout.id = t.id;
    layout.clientCx = UnitsToPixelsX(t.cx);
    layout.clientCy = UnitsToPixelsY(t.cy);
    for (const DialogItemTemplate& item : t.items) {
        DialogItem placed;
        placed.windowClass = item.windowClass ? item.windowClass : "";
        placed.id = item.id;
        placed.text = item.text ? item.text : "";
        placed.style = item.style;
        placed.x = UnitsToPixelsX(item.x);
        placed.y = UnitsToPixelsY(item.y);
        placed.cx = UnitsToPixelsX(item.cx);
        placed.cy = UnitsToPixelsY(item.cy);
        layout.items.push_back(std::move(placed));
    }
    // The program places its dialogs itself when they open; until then a
    // dialog stands in the middle of the screen.
    DialogFrameMetrics m = DialogFrameMetricsFor(layout.frameFlags);
    LONG cx = layout.clientCx + 2 * m.border;
    LONG cy = layout.clientCy + 2 * m.border + m.titleBar;
    layout.x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - cx) / 2;
    layout.y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - cy) / 2;
    return layout;
}

// The first control of the tab order that can take the focus, or 0.
HWND FirstTabStop(HWND dialog) {
    LayerLock lock(LayerMutex());
    DialogState* state = DialogStateLocked(FindWindowLocked(dialog));
    if (!state) return 0;
    for (HWND item : state->items) {
        if (TakesTabLocked(FindWindowLocked(item))) return item;
    }
    return 0;
}

// Posts to the calling thread's own queue, as WinPostQueueMsg would.
void PostToOwnQueue(const QMSG& qmsg) {
    LayerLock lock(LayerMutex());
    PostLocked(CurrentThread().queue.get(), qmsg);
}

void ReleaseRunHold(const std::shared_ptr<ModalRun>& run) {
    HWND held = 0;
    {
        LayerLock lock(LayerMutex());
        held = run->heldOwner;
        run->heldOwner = 0;
    }
    if (held) ReleaseOwner(held);
}

std::shared_ptr<ModalRun> RunOf(HWND dialog) {
    LayerLock lock(LayerMutex());
    DialogState* state = DialogStateLocked(FindWindowLocked(dialog));
    return state ? state->run : nullptr;
}

HWND TopLevelOf(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* top = TopLevelLocked(FindWindowLocked(hwnd));
    return top && top->parent == HWND_DESKTOP && !top->destroying ? top->hwnd : 0;
}

}  // namespace

DialogState* DialogStateLocked(Window* w) { return w ? dynamic_cast<DialogState*>(w->state.get()) : nullptr; }

bool TakesTabLocked(const Window* c) {
    return c && !c->destroying && (c->style & WS_TABSTOP) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
}

// A dialog destroyed while its loop runs (WinDestroyWindow ends any dialog)
// wakes the loop, which may be waiting for a message that never comes.
DialogState::~DialogState() {
    LayerLock lock(LayerMutex());
    if (!run->looping || run->ended) {
        run->ended = true;
        return;
    }
    run->ended = true;
    PostLocked(run->queue.lock().get(), QMSG{0, WM_NULL, nullptr, nullptr, 0, {0, 0}});
}

HWND HoldOwnerDisabled(HWND owner) {
    HWND top = 0;
    bool disable = false;
    {
        LayerLock lock(LayerMutex());
        Window* t = TopLevelLocked(FindWindowLocked(owner));
        if (!t || t->parent != HWND_DESKTOP || t->destroying) return 0;
        top = t->hwnd;
        OwnerHold& hold = OwnerHolds()[top];
        if (hold.count++ == 0) {
            hold.disabledByHold = !(t->style & WS_DISABLED);
            disable = hold.disabledByHold;
        }
    }
    if (disable) WinEnableWindow(top, FALSE);
    return top;
}

void ReleaseOwner(HWND heldTopLevel) {
    bool enable = false;
    {
        LayerLock lock(LayerMutex());
        auto it = OwnerHolds().find(heldTopLevel);
        if (it == OwnerHolds().end()) return;
        if (--it->second.count > 0) return;
        enable = it->second.disabledByHold;
        OwnerHolds().erase(it);
    }
    if (enable) WinEnableWindow(heldTopLevel, TRUE);
}

HWND OpenDialog(HWND parent, HWND owner, PFNWP proc, const DialogLayout& layout, PVOID createParams, bool modal,
                std::shared_ptr<ModalRun>& run) {
    DialogFrameMetrics m = DialogFrameMetricsFor(layout.frameFlags);
    ULONG frameFlags = layout.frameFlags;
    HWND dialog = WinCreateWindow(parent, kDialogFrameClass, layout.title.c_str(), FS_DLGBORDER, layout.x, layout.y,
                                  layout.clientCx + 2 * m.border, layout.clientCy + 2 * m.border + m.titleBar, owner,
                                  HWND_TOP, layout.id, &frameFlags, nullptr);
    if (!dialog) return 0;
    {
        // The dialog procedure takes the frame's place; what it leaves goes
        // through WinDefDlgProc to the frame's own procedure.
        LayerLock lock(LayerMutex());
        FindWindowLocked(dialog)->proc = proc ? proc : WinDefDlgProc;
    }
    for (const DialogItem& item : layout.items) {
        HWND control =
            WinCreateWindow(dialog, item.windowClass.c_str(), item.text.c_str(), item.style, m.border + item.x,
                            m.border + item.y, item.cx, item.cy, dialog, HWND_TOP, item.id, nullptr, nullptr);
        if (!control) {
            WinDestroyWindow(dialog);
            return 0;
        }
        LayerLock lock(LayerMutex());
        if (DialogState* state = DialogStateLocked(FindWindowLocked(dialog))) state->items.push_back(control);
    }

    run = RunOf(dialog);
    if (!run) {
        WinDestroyWindow(dialog);
        return 0;
    }
    if (modal) {
        // Disabled before WM_INITDLG: a message box that the dialog shows
        // while it opens must not leave the owner open to the user.
        HWND held = HoldOwnerDisabled(owner);
        LayerLock lock(LayerMutex());
        run->heldOwner = held;
    }

    BOOL focusSet = LONGFROMMR(WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(FirstTabStop(dialog)), createParams)) != 0;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(dialog);
        if (run->ended || !w || w->destroying) return dialog;  // never shown
    }
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    if (!focusSet) {
        HWND first = layout.initialFocusId ? WinWindowFromID(dialog, layout.initialFocusId) : 0;
        if (!first) first = FirstTabStop(dialog);
        if (first) {
            FocusDialogItem(first);
        } else {
            WinSetFocus(HWND_DESKTOP, dialog);
        }
    }
    return dialog;
}

ULONG RunModalLoop(HWND dialog, const std::shared_ptr<ModalRun>& run) {
    HAB hab = 0;
    {
        LayerLock lock(LayerMutex());
        ThreadContext& me = CurrentThread();
        hab = me.hab;
        run->looping = true;
        run->queue = me.queue;
    }
    bool held = false;
    {
        LayerLock lock(LayerMutex());
        held = run->heldOwner != 0 || run->ended;
    }
    if (!held) {
        // A dialog loaded without a loop becomes modal now.
        HWND owner = WinQueryWindow(dialog, QW_OWNER);
        HWND top = owner ? HoldOwnerDisabled(owner) : 0;
        LayerLock lock(LayerMutex());
        run->heldOwner = top;
    }

    // A WM_QUIT that arrives while the dialog runs belongs to the loop
    // outside; it is handed on once the dialog has ended.
    bool quit = false;
    QMSG quitMessage{};
    for (;;) {
        {
            LayerLock lock(LayerMutex());
            Window* w = FindWindowLocked(dialog);
            ThreadContext& me = CurrentThread();
            if (run->ended || !w || w->destroying || !me.queue || me.hab != hab) break;
        }
        QMSG qmsg{};
        if (WinGetMsg(hab, &qmsg, 0, 0, 0)) {
            WinDispatchMsg(hab, &qmsg);
        } else if (!quit) {
            quit = true;
            quitMessage = qmsg;
        }
    }
    ULONG result = 0;
    {
        LayerLock lock(LayerMutex());
        run->looping = false;
        result = run->result;
    }
    ReleaseRunHold(run);
    if (quit) PostToOwnQueue(quitMessage);
    return result;
}

}  // namespace pm

using namespace pm;

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams) {
    CritSecGate();
    const DialogTemplate* t = FindDialog(hmod, idDlg);
    if (!t) return 0;
    std::shared_ptr<ModalRun> run;
    return OpenDialog(hwndParent, hwndOwner, pfnDlgProc, LayoutFromTemplate(*t), pCreateParams, false, run);
}

ULONG WinProcessDlg(HWND hwndDlg) {
    CritSecGate();
    std::shared_ptr<ModalRun> run = RunOf(hwndDlg);
    return run ? RunModalLoop(hwndDlg, run) : DID_ERROR;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams) {
    CritSecGate();
    const DialogTemplate* t = FindDialog(hmod, idDlg);
    if (!t) return DID_ERROR;
    std::shared_ptr<ModalRun> run;
    HWND dialog = OpenDialog(hwndParent, hwndOwner, pfnDlgProc, LayoutFromTemplate(*t), pCreateParams, true, run);
    if (!dialog) return DID_ERROR;
    ULONG result = RunModalLoop(dialog, run);
    WinDestroyWindow(dialog);
    // A dialog that ended before it was shown may have taken the activation
    // with it; the owner gets it back with its focus.
    HWND ownerTop = TopLevelOf(hwndOwner);
    if (ownerTop && WinIsWindowVisible(ownerTop) && !TopLevelOf(WinQueryActiveWindow(HWND_DESKTOP))) {
        WinSetActiveWindow(HWND_DESKTOP, ownerTop);
    }
    return result;
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    CritSecGate();
    std::shared_ptr<ModalRun> run;
    bool otherThread = false;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwndDlg);
        DialogState* state = DialogStateLocked(w);
        if (!state || w->destroying) return FALSE;
        run = state->run;
        run->result = usResult;
        run->ended = true;
        otherThread = w->thread != &CurrentThread();
    }
    // The owner is enabled before the dialog hides, so that the activation
    // goes back to it.
    ReleaseRunHold(run);
    WinShowWindow(hwndDlg, FALSE);
    if (otherThread) WinPostMsg(hwndDlg, WM_NULL, nullptr, nullptr);  // wakes the dialog's loop
    return TRUE;
}
