// SPDX-License-Identifier: Apache-2.0
// The dialog manager's default processing: moving along the tab stops, the
// default push button, Esc, closing, and help.
#include "kernel/dos.h"
#include "pm/dialog.h"
#include "pm/system_keys.h"

#include <algorithm>

namespace pm {

namespace {

constexpr ULONG kButtonKindMask = 0x000F;

bool IsPushButtonLocked(const Window* c) {
    return c && c->className == WC_BUTTON && (c->style & kButtonKindMask) == BS_PUSHBUTTON;
}

// The dialog's control that holds the focus itself or through a window of
// its own (an entry field inside a larger control); 0 when none does.
HWND FocusItemLocked(HWND dialog) {
    for (Window* w = FindWindowLocked(FocusLocked()); w; w = FindWindowLocked(w->parent)) {
        if (w->parent == dialog) return w->hwnd;
        if (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT) break;
    }
    return 0;
}

// Tab and Shift+Tab: the next (or previous) enabled tab stop in template
// order, wrapping at either end.
void MoveAlongTabStops(HWND dialog, bool forward) {
    HWND target = 0;
    {
        LayerLock lock(LayerMutex());
        DialogState* state = DialogStateLocked(FindWindowLocked(dialog));
        if (!state || state->items.empty()) return;
        std::vector<HWND> order = state->items;
        if (!forward) std::reverse(order.begin(), order.end());
        auto at = std::find(order.begin(), order.end(), FocusItemLocked(dialog));
        size_t start = at == order.end() ? order.size() - 1 : static_cast<size_t>(at - order.begin());
        for (size_t step = 1; step <= order.size(); ++step) {
            HWND candidate = order[(start + step) % order.size()];
            if (TakesTabLocked(FindWindowLocked(candidate))) {
                target = candidate;
                break;
            }
        }
    }
    if (target) WinSetFocus(HWND_DESKTOP, target);
}

// Enter: the push button that has the focus, else the default push button.
void PressDefaultButton(HWND dialog) {
    HWND button = 0;
    {
        LayerLock lock(LayerMutex());
        DialogState* state = DialogStateLocked(FindWindowLocked(dialog));
        if (!state) return;
        Window* focus = FindWindowLocked(FocusItemLocked(dialog));
        if (IsPushButtonLocked(focus) && !(focus->style & WS_DISABLED)) {
            button = focus->hwnd;
        } else {
            for (HWND item : state->items) {
                Window* c = FindWindowLocked(item);
                if (IsPushButtonLocked(c) && (c->style & BS_DEFAULT) && !c->destroying) {
                    if (!(c->style & WS_DISABLED)) button = item;
                    break;
                }
            }
        }
    }
    if (button) WinSendMsg(button, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
}

// Keys that no control took (system_keys.cpp): true when the dialog used the key.
bool HandleDialogKey(HWND dialog, USHORT flags, USHORT character, USHORT virtualKey) {
    const SystemKey* key = FindSystemKey(kDialogKeys, KeyStage::Unused, flags, character, virtualKey);
    if (!key) return false;
    switch (key->action) {
        case SystemAction::NextTabStop:
            MoveAlongTabStops(dialog, true);
            return true;
        case SystemAction::PreviousTabStop:
            MoveAlongTabStops(dialog, false);
            return true;
        case SystemAction::PressDefaultButton:
            PressDefaultButton(dialog);
            return true;
        case SystemAction::Cancel:
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(key->source, FALSE));
            return true;
        default:
            return false;
    }
}

// The dialog's accelerators, before the key reaches the focus window: F1
// becomes a help request at the focus window and Alt+F4 the system menu's
// Close.
void TranslateDialogAccelerator(HWND dialog, QMSG* qmsg) {
    if (!qmsg || qmsg->msg != WM_CHAR) return;
    const USHORT flags = SHORT1FROMMP(qmsg->mp1);
    const SystemKey* key =
        FindSystemKey(kDialogKeys, KeyStage::Accelerator, flags, SHORT1FROMMP(qmsg->mp2), SHORT2FROMMP(qmsg->mp2));
    if (!key) return;
    if (key->action == SystemAction::Help) {
        *qmsg = QMSG{qmsg->hwnd, WM_HELP, nullptr, MPFROM2SHORT(key->source, FALSE), qmsg->time, qmsg->ptl};
    } else if (key->action == SystemAction::Close) {
        *qmsg =
            QMSG{dialog, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(key->source, FALSE), qmsg->time, qmsg->ptl};
    }
}

PFNWP ClassProcedure(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    const WindowClass* cls = w ? FindClassLocked(w->className) : nullptr;
    return cls ? cls->proc : nullptr;
}

}  // namespace

}  // namespace pm

using namespace pm;

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CritSecGate();
    switch (msg) {
        case WM_INITDLG:
            return MRFROMLONG(FALSE);
        case WM_CHAR:
            // The keys that reach the dialog are those its controls left
            // alone; they go no further than the dialog.
            return MRFROMLONG(
                HandleDialogKey(hwndDlg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)) ? TRUE : FALSE);
        case WM_TRANSLATEACCEL:
            TranslateDialogAccelerator(hwndDlg, static_cast<QMSG*>(PVOIDFROMMP(mp1)));
            return MRFROMLONG(FALSE);
        case WM_CLOSE:
            // Closing a dialog ends it as its Cancel button would.
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return nullptr;
        case WM_COMMAND:
            WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
            return nullptr;
        case WM_HELP:
            if (Hooks().helpKey) Hooks().helpKey(hwndDlg);
            return nullptr;
        case WM_CONTROL:
            return nullptr;
        default:
            break;
    }
    PFNWP frameProc = ClassProcedure(hwndDlg);
    if (frameProc && frameProc != WinDefDlgProc) return frameProc(hwndDlg, msg, mp1, mp2);
    return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}
