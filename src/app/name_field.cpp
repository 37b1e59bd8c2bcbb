// SPDX-License-Identifier: Apache-2.0
// Printer and server names go into the lpr command line and the configuration
// file, so their fields refuse, with a beep, everything typed that is not a
// letter or a digit. The rest of the field's work is the entry field's.
#include "app/name_field.h"

#include "app/state/app_state.h"

namespace {

bool IsLetterOrDigit(UCHAR ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

}  // namespace

MRESULT UDCHARWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_TRANSLATEACCEL:
            // No accelerator is translated while a name field has the focus.
            return MRFROMLONG(FALSE);
        case WM_CHAR: {
            USHORT flags = SHORT1FROMMP(mp1);
            auto ch = static_cast<UCHAR>(SHORT1FROMMP(mp2) & 0xFF);
            if (flags & KC_VIRTUALKEY) {
                if (ch == ' ') {
                    WinAlarm(HWND_DESKTOP, WA_ERROR);
                    return MRFROMLONG(TRUE);
                }
            } else if (flags & KC_CHAR) {
                if (!IsLetterOrDigit(ch)) {
                    WinAlarm(HWND_DESKTOP, WA_ERROR);
                    return MRFROMLONG(TRUE);
                }
            }
            break;
        }
        default:
            break;
    }
    return AppState.pfnEntryFieldProc(hwnd, message, mp1, mp2);
}
