// SPDX-License-Identifier: Apache-2.0
// Printer and server names go into the lpr command line and the configuration
// file, so their fields refuse, with a beep, every character that has no place
// in such a name: a printer dialog's field takes a queue name, a server
// dialog's a host name or address with its port (lists/name_table.h). A paste
// is held to the same rule as typing. The rest of the field's work is the
// entry field's.
#include "app/name_field.h"

#include "app/pasted_line.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "lists/list_dialog.h"
#include "lists/name_table.h"

namespace {

MRESULT Refuse() {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    return MRFROMLONG(TRUE);
}

// A name character of the field's kind (NameKindOf).
bool TakesNameCharacter(CHAR c, SHORT kind) { return IsNameCharacter(kind, c) != 0; }

// A name copied from a list, a mail or a web page usually comes with blanks
// or a line end around it, which the user does not mean: they are left out.
// Anything else that the field would refuse as typed refuses the whole
// paste, with the beep, so that a name never goes in half. What is taken
// goes in as if typed, in place of the selection and as far as the text
// limit lets it (the entry field warns of the rest, once).
MRESULT PasteName(HWND hwnd, MPARAM mp1, MPARAM mp2, ULONG message) {
    // A field that takes no typing takes no paste either; the entry field knows.
    if (!WinIsWindowEnabled(hwnd) || (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY)) {
        return AppState.pfnEntryFieldProc(hwnd, message, mp1, mp2);
    }
    // One character more than a name holds, so that a longer one meets the field's limit.
    CHAR name[NAME_LENGTH + 2];
    BOOL refused = FALSE;
    if (!ReadPastedLine(name, sizeof name, TakesNameCharacter, NameKindOf(hwnd), &refused)) return MRFROMLONG(TRUE);
    if (refused) return Refuse();
    TypeIntoEntryField(hwnd, name);
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT UDCHARWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_TRANSLATEACCEL: {
            // No accelerator is translated while a name field has the focus,
            // but for F1: help stays the help key in every window.
            const QMSG* key = static_cast<const QMSG*>(PVOIDFROMMP(mp1));
            const USHORT keyFlags = key && key->msg == WM_CHAR ? SHORT1FROMMP(key->mp1) : 0;
            const bool helpKey = (keyFlags & KC_VIRTUALKEY) && !(keyFlags & (KC_CTRL | KC_ALT | KC_KEYUP)) &&
                                 SHORT2FROMMP(key->mp2) == VK_F1;
            if (!helpKey) return MRFROMLONG(FALSE);
            break;
        }
        case WM_CHAR: {
            USHORT flags = SHORT1FROMMP(mp1);
            auto ch = static_cast<UCHAR>(SHORT1FROMMP(mp2) & 0xFF);
            if (IsPasteKey(flags, ch, SHORT2FROMMP(mp2))) return PasteName(hwnd, mp1, mp2, message);
            if (flags & KC_VIRTUALKEY) {
                if (ch == ' ') return Refuse();
            } else if (flags & KC_CHAR) {
                if (!IsNameCharacter(NameKindOf(hwnd), static_cast<CHAR>(ch))) return Refuse();
            }
            break;
        }
        case EM_PASTE:
            return PasteName(hwnd, mp1, mp2, message);
        default:
            break;
    }
    return AppState.pfnEntryFieldProc(hwnd, message, mp1, mp2);
}
