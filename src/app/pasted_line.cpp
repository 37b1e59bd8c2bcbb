// SPDX-License-Identifier: Apache-2.0
// The clipboard's first line for the fields that hold typing to a rule.
#include "app/pasted_line.h"

#include "app/state/app_state.h"
#include "kernel/dos.h"

namespace {

// Turns a paste into checked typing: the clipboard's first line is copied out, trimmed and judged,
// then sent on one character at a time. ReadPastedLine fills `line` even when it refuses, so a
// caller must look at *refused before it types. Both steps need AppState's hab and
// pfnEntryFieldProc set beforehand.
bool IsWhiteSpace(CHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool IsPasteKey(USHORT flags, UCHAR ch, USHORT virtualKey) {
    if (flags & (KC_KEYUP | KC_ALT)) return false;
    if (flags & KC_VIRTUALKEY) return virtualKey == VK_INSERT && (flags & KC_SHIFT) && !(flags & KC_CTRL);
    // 0x16 is Ctrl+V as an ASCII control code.
    return (flags & KC_CHAR) && (flags & KC_CTRL) && (ch == 'v' || ch == 'V' || ch == 0x16);
}

BOOL ReadPastedLine(CHAR* line, size_t size, bool (*takes)(CHAR c, SHORT rule), SHORT rule, BOOL* refused) {
    line[0] = '\0';
    *refused = FALSE;
    if (!WinOpenClipbrd(AppState.hab)) return FALSE;
    ULONG text = WinQueryClipbrdData(AppState.hab, CF_TEXT);
    const auto* clip = text ? static_cast<const CHAR*>(FarToPointer(text)) : nullptr;
    // The text is the clipboard's until the close.
    const BOOL hasText = clip != nullptr && clip[0] != '\0';
    if (hasText) {
        const CHAR* start = clip;
        const CHAR* end = clip;
        while (*end != '\0' && *end != '\r' && *end != '\n') ++end;
        while (start < end && IsWhiteSpace(*start)) ++start;
        while (end > start && IsWhiteSpace(end[-1])) --end;
        *refused = start == end;
        // Judges the whole line, so a bad character beyond what fits still refuses the paste.
        for (const CHAR* p = start; p < end && !*refused; ++p) *refused = !takes(*p, rule);
        size_t length = 0;
        // Leaves room for the terminator: with size 4, "abcde" becomes "abc".
        for (const CHAR* p = start; p < end && length + 1 < size; ++p) line[length++] = *p;
        line[length] = '\0';
    }
    WinCloseClipbrd(AppState.hab);
    return hasText;
}

void TypeIntoEntryField(HWND hwnd, PCSZ text) {
    // The selection goes first, so that below each accepted character lengthens the text.
    AppState.pfnEntryFieldProc(hwnd, EM_CLEAR, nullptr, nullptr);
    for (const CHAR* p = text; *p != '\0'; ++p) {
        LONG before = WinQueryWindowTextLength(hwnd);
        AppState.pfnEntryFieldProc(hwnd, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT(static_cast<UCHAR>(*p), 0));
        if (WinQueryWindowTextLength(hwnd) == before) break;  // at the limit
    }
}
