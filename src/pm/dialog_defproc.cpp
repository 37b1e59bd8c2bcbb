// SPDX-License-Identifier: Apache-2.0
// The dialog manager's default processing: moving along the tab stops and
// to mnemonics, the default push button, Esc, closing, and help.
#include "kernel/dos.h"
#include "pm/dialog.h"
#include "pm/gfx/text_layout.h"
#include "pm/system_keys.h"

#include <algorithm>
#include <cctype>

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
    if (target) FocusDialogItem(target);
}

// The letter of a label's mnemonic ("~Name": n), or 0.
char MnemonicLetter(const std::string& label) {
    gfx::MnemonicLabel parsed = gfx::ParseMnemonic(label);
    if (parsed.markEnd != parsed.markBegin + 1) return 0;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(parsed.text[parsed.markBegin])));
}

// Alt+letter: a button with that mnemonic is pressed; a text label with it
// gives the focus to the first tab stop after it, the control it names.
bool GoToMnemonic(HWND dialog, unsigned char letter) {
    HWND target = 0;
    bool press = false;
    {
        LayerLock lock(LayerMutex());
        DialogState* state = DialogStateLocked(FindWindowLocked(dialog));
        if (!state) return false;
        const char wanted = static_cast<char>(std::tolower(letter));
        for (size_t i = 0; i < state->items.size() && !target; ++i) {
            const Window* c = FindWindowLocked(state->items[i]);
            if (!c || c->destroying || !(c->style & WS_VISIBLE)) continue;
            const bool label = c->className == WC_STATIC && (c->style & DT_MNEMONIC);
            const bool button = c->className == WC_BUTTON;
            if ((!label && !button) || MnemonicLetter(c->text) != wanted) continue;
            if (button) {
                if (!(c->style & WS_DISABLED)) target = c->hwnd;
                press = true;
                break;
            }
            for (size_t j = i + 1; j < state->items.size(); ++j) {
                if (TakesTabLocked(FindWindowLocked(state->items[j]))) {
                    target = state->items[j];
                    break;
                }
            }
        }
        if (!target) return press;
    }
    FocusDialogItem(target);
    if (press) WinSendMsg(target, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
    return true;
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
        case SystemAction::DialogMnemonic:
            return GoToMnemonic(dialog, static_cast<unsigned char>(character));
        case SystemAction::Cancel:
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(key->source, FALSE));
            return true;
        default:
            return false;
    }
}

// The dialog's accelerators, before the key reaches the focus window: F1
// becomes a help request at the focus window, Alt+F4 the system menu's
// Close, and Alt+Space pulls the system menu down.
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
    } else if (key->action == SystemAction::OpenSystemMenu) {
        if (HWND sysmenu = WinWindowFromID(dialog, FID_SYSMENU)) {
            WinSendMsg(sysmenu, MM_STARTMENUMODE, MPFROMLONG(TRUE), nullptr);
            qmsg->msg = 0;
        }
    }
}

PFNWP ClassProcedure(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    const WindowClass* cls = w ? FindClassLocked(w->className) : nullptr;
    return cls ? cls->proc : nullptr;
}

}  // namespace

void FocusDialogItem(HWND control) {
    WinSetFocus(HWND_DESKTOP, control);
    // The control may have passed the focus on when it came.
    if (WinQueryFocus(HWND_DESKTOP) != control) return;
    if (LONGFROMMR(WinSendMsg(control, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_ENTRYFIELD) {
        WinSendMsg(control, EM_SETSEL, MPFROM2SHORT(0, 0xFFFF), nullptr);
    }
}

}  // namespace pm

using namespace pm;

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CritSecGate();
    switch (msg) {
        case WM_INITDLG:
            return MRFROMLONG(FALSE);
        case WM_CHAR:
            // The keys that reach the dialog are those its controls left
            // alone; they go no further than the dialog. While the system
            // menu's Move runs, they are the move's.
            if (DialogMoveKey(hwndDlg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
            return MRFROMLONG(
                HandleDialogKey(hwndDlg, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)) ? TRUE : FALSE);
        case WM_TRANSLATEACCEL:
            if (DialogMovingByKeyboard(hwndDlg)) return MRFROMLONG(FALSE);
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
