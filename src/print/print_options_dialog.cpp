// SPDX-License-Identifier: Apache-2.0
// The dialog shows the options in force; OK stores what it holds, Cancel
// leaves them as they were.
#include "print/print_options_dialog.h"

#include "app/state/position_dialog.h"
#include "app/state/retry_cancel_box.h"
#include "print/print_options.h"
#include "resources/resource_ids.h"

#include <cstdio>
#include <cstring>

namespace {

// Both the typing limit of the field and the length ReadCopies accepts; it has to be as many
// digits as MOST_COPIES has.
constexpr USHORT COPIES_DIGITS = 2;

bool IsWhiteSpace(CHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Shows `text` in the field, all of it selected, so that typing replaces it.
void ShowSelected(HWND dialog, USHORT field, PCSZ text) {
    WinSetDlgItemText(dialog, field, text);
    // The selection runs from 0 to the text's length, so this has to follow the setting of the
    // text.
    WinSendDlgItemMsg(dialog, field, EM_SETSEL, MPFROM2SHORT(0, static_cast<USHORT>(std::strlen(text))), nullptr);
}

void Open(HWND dialog) {
    const PrintOptions* options = FetchPrintOptions();
    WinSendDlgItemMsg(dialog, IDE_COPIES, EM_SETTEXTLIMIT, MPFROMSHORT(COPIES_DIGITS), nullptr);
    WinSendDlgItemMsg(dialog, IDE_JOB_TITLE, EM_SETTEXTLIMIT, MPFROMSHORT(JOB_TITLE_LENGTH), nullptr);
    CHAR copies[8];
    std::snprintf(copies, sizeof copies, "%d", options->copies);
    ShowSelected(dialog, IDE_COPIES, copies);
    ShowSelected(dialog, IDE_JOB_TITLE, options->szJobTitle);
}

// The field's count; 0 unless it is digits alone, from 1 to MOST_COPIES.
SHORT ReadCopies(HWND dialog) {
    // Room for one character more than is allowed: "100" arrives whole and is refused at its third
    // character, where a tighter buffer would cut it to "10" and accept it.
    CHAR text[COPIES_DIGITS + 2] = "";
    WinQueryDlgItemText(dialog, IDE_COPIES, sizeof text, text);
    if (text[0] == '\0') return 0;
    SHORT copies = 0;
    for (const CHAR* p = text; *p != '\0'; ++p) {
        // Stopping at the third character also keeps the sum at 99 or below, so the SHORT cannot
        // overflow.
        if (*p < '0' || *p > '9' || p - text >= COPIES_DIGITS) return 0;
        copies = static_cast<SHORT>(copies * 10 + (*p - '0'));
    }
    // "0" and "00" come out as 0 too, which the caller takes as a refusal; "07" is 7.
    return copies <= MOST_COPIES ? copies : 0;
}

// The title without the white space around it; only blanks is no title.
void ReadTitle(HWND dialog, CHAR (&title)[JOB_TITLE_LENGTH + 1]) {
    CHAR text[JOB_TITLE_LENGTH + 1] = "";
    WinQueryDlgItemText(dialog, IDE_JOB_TITLE, sizeof text, text);
    const CHAR* start = text;
    while (IsWhiteSpace(*start)) ++start;
    // Blanks alone leave start at the terminator and the length at 0, which stores an empty title.
    // "  Q3 report " gives 10 characters after the leading blanks, then 9 without the trailing
    // one.
    size_t length = std::strlen(start);
    while (length > 0 && IsWhiteSpace(start[length - 1])) --length;
    std::snprintf(title, sizeof title, "%.*s", static_cast<int>(length), start);
}

// The count is checked before anything is stored, so a refused count leaves both options unchanged
// and the dialog open.
void Apply(HWND dialog) {
    const SHORT copies = ReadCopies(dialog);
    if (copies == 0) {
        AskRetryOrCancel(dialog, COPIES_OUT_OF_RANGE, IDE_COPIES);
        return;
    }
    PrintOptions* options = FetchPrintOptions();
    options->copies = copies;
    ReadTitle(dialog, options->szJobTitle);
    WinDismissDlg(dialog, 1);
}

}  // namespace

MRESULT PRTOPTIONSMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            PositionDialog(hwnd, HWNDFROMMP(mp2));
            Open(hwnd);
            return nullptr;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                    Apply(hwnd);
                    break;
                case DID_CANCEL:
                    WinDismissDlg(hwnd, 0);
                    break;
                default:
                    break;
            }
            return nullptr;
        case WM_CLOSE:
            // Closing takes the same way out as Cancel: the dialog ends with 0 and stores nothing.
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), nullptr);
            return nullptr;
        default:
            return WinDefDlgProc(hwnd, message, mp1, mp2);
    }
}
