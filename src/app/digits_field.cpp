// SPDX-License-Identifier: Apache-2.0
// Anything but a digit is refused with a beep. A paste of a number copied
// from elsewhere loses the white space around it; a paste holding anything
// else is refused whole. The rest is the entry field's work.
#include "app/digits_field.h"

#include "app/name_field.h"
#include "app/state/app_state.h"
#include "kernel/dos.h"

namespace {

constexpr int MOST_PASTED = 8;  // more than a field of this kind ever holds

bool IsDigit(CHAR c) { return c >= '0' && c <= '9'; }
bool IsWhiteSpace(CHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

MRESULT Refuse() {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    return MRFROMLONG(TRUE);
}

// The clipboard's first line without the white space around it, when it is
// digits alone; FALSE, with *refused set, when it holds anything else.
BOOL ReadPastedDigits(CHAR (&digits)[MOST_PASTED + 1], BOOL* refused) {
    digits[0] = '\0';
    *refused = FALSE;
    if (!WinOpenClipbrd(AppState.hab)) return FALSE;
    ULONG text = WinQueryClipbrdData(AppState.hab, CF_TEXT);
    const auto* clip = text ? static_cast<const CHAR*>(FarToPointer(text)) : nullptr;
    const BOOL hasText = clip != nullptr && clip[0] != '\0';
    if (hasText) {
        const CHAR* start = clip;
        const CHAR* end = clip;
        while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
        while (start < end && IsWhiteSpace(*start)) ++start;
        while (end > start && IsWhiteSpace(end[-1])) --end;
        *refused = start == end;
        int length = 0;
        for (const CHAR* p = start; p < end && !*refused; ++p) {
            *refused = !IsDigit(*p);
            if (length < MOST_PASTED) digits[length++] = *p;
        }
        digits[length] = '\0';
    }
    WinCloseClipbrd(AppState.hab);
    return hasText && !*refused;
}

MRESULT PasteDigits(HWND hwnd, MPARAM mp1, MPARAM mp2, ULONG message) {
    if (!WinIsWindowEnabled(hwnd) || (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY)) {
        return AppState.pfnEntryFieldProc(hwnd, message, mp1, mp2);
    }
    CHAR digits[MOST_PASTED + 1];
    BOOL refused = FALSE;
    if (!ReadPastedDigits(digits, &refused)) return refused ? Refuse() : MRFROMLONG(TRUE);
    // The digits go in as if typed, in place of the selection, up to the limit.
    AppState.pfnEntryFieldProc(hwnd, EM_CLEAR, nullptr, nullptr);
    for (const CHAR* p = digits; *p != '\0'; ++p) {
        LONG before = WinQueryWindowTextLength(hwnd);
        AppState.pfnEntryFieldProc(hwnd, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT(static_cast<UCHAR>(*p), 0));
        if (WinQueryWindowTextLength(hwnd) == before) break;
    }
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
