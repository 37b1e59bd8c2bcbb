// SPDX-License-Identifier: Apache-2.0
// Printer and server names go into the lpr command line and the configuration
// file, so their fields refuse, with a beep, every character that has no place
// in such a name: a printer dialog's field takes a queue name, a server
// dialog's a host name or address with its port (lists/name_table.h). A paste
// is held to the same rule as typing. The rest of the field's work is the
// entry field's.
#include "app/name_field.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "kernel/dos.h"
#include "lists/list_dialog.h"
#include "lists/name_table.h"

namespace {

bool IsWhiteSpace(CHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

MRESULT Refuse() {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    return MRFROMLONG(TRUE);
}

// Reads the clipboard's first line, without the white space around it, into
// name (one character more than a name holds, so that a longer one meets the
// field's limit). FALSE when the clipboard holds no text; *refused is set
// when the line holds a character that the kind of name does not take, or
// nothing but white space.
BOOL ReadPastedName(SHORT kind, CHAR (&name)[NAME_LENGTH + 2], BOOL* refused) {
    name[0] = '\0';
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
        for (const CHAR* p = start; p < end && !*refused; ++p) *refused = !IsNameCharacter(kind, *p);
        size_t length = 0;
        for (const CHAR* p = start; p < end && length < NAME_LENGTH + 1; ++p) name[length++] = *p;
        name[length] = '\0';
    }
    WinCloseClipbrd(AppState.hab);
    return hasText;
}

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
    CHAR name[NAME_LENGTH + 2];
    BOOL refused = FALSE;
    if (!ReadPastedName(NameKindOf(hwnd), name, &refused)) return MRFROMLONG(TRUE);
    if (refused) return Refuse();
    AppState.pfnEntryFieldProc(hwnd, EM_CLEAR, nullptr, nullptr);
    for (const CHAR* p = name; *p != '\0'; ++p) {
        LONG before = WinQueryWindowTextLength(hwnd);
        AppState.pfnEntryFieldProc(hwnd, WM_CHAR, MPFROM2SHORT(KC_CHAR, 1), MPFROM2SHORT(static_cast<UCHAR>(*p), 0));
        if (WinQueryWindowTextLength(hwnd) == before) break;  // at the limit
    }
    return MRFROMLONG(TRUE);
}

}  // namespace

bool IsPasteKey(USHORT flags, UCHAR ch, USHORT virtualKey) {
    if (flags & (KC_KEYUP | KC_ALT)) return false;
    if (flags & KC_VIRTUALKEY) return virtualKey == VK_INSERT && (flags & KC_SHIFT) && !(flags & KC_CTRL);
    return (flags & KC_CHAR) && (flags & KC_CTRL) && (ch == 'v' || ch == 'V' || ch == 0x16);
}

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
