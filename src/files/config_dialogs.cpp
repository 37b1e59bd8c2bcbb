// SPDX-License-Identifier: Apache-2.0
// The Open and Save configuration dialogs: the same browsing as the other
// file dialogs over "*.ini", then the file operation on button 1.
#include "files/config_dialogs.h"

#include "config/config_file.h"
#include "files/browse_lists.h"
#include "files/file_choice.h"
#include "print/lpr_command.h"

namespace {

constexpr CHAR CONFIGURATION_FILENAME_NOT_COMPLETED[] = "Configuration filename field not completed";

struct ConfigDialog {
    FileDialogKind kind;
    // Reads or writes the file that the dialog's FileSpec names; 1 when done.
    SHORT (*operation)(HWND dialog);
};

SHORT Load(HWND dialog) { return LoadConfiguration(dialog); }
SHORT Save(HWND dialog) { return SaveConfiguration(dialog, 0); }

// Open takes the name only from the list; the blank it starts with is
// accepted, and reading a file of that name is what fails.
const ConfigDialog OPEN_CONFIG = {
    {.fileSpec = FetchConfigOpenSpec,
     .pattern = "*.ini",
     .showsStoredName = TRUE,
     .nameIsTyped = FALSE,
     .nameRefused = CONFIGURATION_FILENAME_NOT_COMPLETED,
     .refusesName = IsFileNameEmpty,
     .refusesPick = nullptr},
    Load,
};
// A typed name may not begin with white space.
const ConfigDialog SAVE_CONFIG = {
    {.fileSpec = FetchConfigSaveSpec,
     .pattern = "*.ini",
     .showsStoredName = TRUE,
     .nameIsTyped = TRUE,
     .nameRefused = CONFIGURATION_FILENAME_NOT_COMPLETED,
     .refusesName = IsConfigFileNameRefused,
     .refusesPick = nullptr},
    Save,
};

MRESULT ConfigDialogMessage(const ConfigDialog& dialog, HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            OpenFileDialog(hwnd, mp2, dialog.kind);
            return nullptr;
        case WM_CONTROL:
            return HandleBrowseNotification(hwnd, mp1, mp2, dialog.kind.pattern);
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case DID_OK:
                    // A failed operation has reported itself; the dialog stays unless its Cancel was chosen.
                    if (TakeFileChoice(hwnd, dialog.kind) && dialog.operation(hwnd) == 1) WinDismissDlg(hwnd, 1);
                    break;
                case DID_CANCEL:
                    WinDismissDlg(hwnd, 0);
                    break;
                default:
                    break;
            }
            return nullptr;
        case WM_CLOSE:
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), nullptr);
            return nullptr;
        default:
            return WinDefDlgProc(hwnd, message, mp1, mp2);
    }
}

}  // namespace

BOOL IsConfigFileNameRefused(PCSZ name) { return IsFileNameMissing(name); }

MRESULT CFGOPENMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    return ConfigDialogMessage(OPEN_CONFIG, hwnd, message, mp1, mp2);
}

MRESULT CFGSAVEMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    return ConfigDialogMessage(SAVE_CONFIG, hwnd, message, mp1, mp2);
}
