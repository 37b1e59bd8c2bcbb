// SPDX-License-Identifier: Apache-2.0
// What the three file dialogs do alike when they open and when the user
// takes the choice: the fields, the lists and the dialog's FileSpec.
#pragma once

#include "config/config_blocks.h"
#include "pm/pm.h"

struct FileDialogKind {
    FileSpec* (*fileSpec)();  // fetched afresh from the client window
    PCSZ pattern;
    BOOL showsStoredName;  // the stored file name is shown when the dialog opens
    BOOL nameIsTyped;      // the file-name field takes typing; else only picks fill it
    PCSZ nameRefused;      // the message for a file name that is refused
    BOOL (*refusesName)(PCSZ name);
    // Tells the user, and gives TRUE, when the picked file may not be taken;
    // nullptr where every pick may be. Asked before the name is stored.
    BOOL (*refusesPick)(HWND dialog, PCSZ directory, PCSZ fileName);
};

// The file name is refused only when empty.
BOOL IsFileNameEmpty(PCSZ name);

// WM_INITDLG: placed over its creation parameter, the fields' limits and the
// stored names, both lists filled for the current directory, the fields that
// take no typing disabled.
void OpenFileDialog(HWND dialog, MPARAM mp2, const FileDialogKind& kind);

// Reads the current-directory field, then the file-name field, each straight
// into the FileSpec before it is checked. A name the fields have cut, or a
// pick that the dialog refuses, is refused and not stored. FALSE when a check failed; its box has then been
// answered (Retry: the focus is on the field to correct; Cancel: the dialog
// is ending).
BOOL TakeFileChoice(HWND dialog, const FileDialogKind& kind);
