// SPDX-License-Identifier: Apache-2.0
// Anything but a digit is refused with a beep. A paste of a number copied
// from elsewhere loses the white space around it; a paste holding anything
// else is refused whole. The rest is the entry field's work.
#include "app/digits_field.h"

#include "app/pasted_line.h"
#include "app/state/app_state.h"

namespace {

constexpr int MOST_PASTED = 8;  // more than a field of this kind ever holds

bool IsDigit(CHAR c) { return c >= '0' && c <= '9'; }

MRESULT Refuse() {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    return MRFROMLONG(TRUE);
}

bool TakesDigit(CHAR c, SHORT) { return IsDigit(c); }

MRESULT PasteDigits(HWND hwnd, MPARAM mp1, MPARAM mp2, ULONG message) {
    if (!WinIsWindowEnabled(hwnd) || (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY)) {
        return AppState.pfnEntryFieldProc(hwnd, message, mp1, mp2);
    }
    CHAR digits[MOST_PASTED + 1];
    BOOL refused = FALSE;
    if (!ReadPastedLine(digits, sizeof digits, TakesDigit, 0, &refused)) return MRFROMLONG(TRUE);
    if (refused) return Refuse();
    // The digits go in as if typed, in place of the selection, up to the limit.
    TypeIntoEntryField(hwnd, digits);
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT UDDIGITSWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_CHAR: {
            USHORT flags = SHORT1FROMMP(mp1);
            auto ch = static_cast<UCHAR>(SHORT1FROMMP(mp2) & 0xFF);
            if (IsPasteKey(flags, ch, SHORT2FROMMP(mp2))) return PasteDigits(hwnd, mp1, mp2, message);
            if (flags & (KC_KEYUP | KC_CTRL | KC_ALT)) break;
            if ((flags & KC_VIRTUALKEY) && ch == ' ') return Refuse();
            if ((flags & KC_CHAR) && ch >= 0x20 && ch != 0x7f && !IsDigit(static_cast<CHAR>(ch))) return Refuse();
            break;
        }
        case EM_PASTE:
            return PasteDigits(hwnd, mp1, mp2, message);
        default:
            break;
    }
    return AppState.pfnEntryFieldProc(hwnd, message, mp1, mp2);
}
