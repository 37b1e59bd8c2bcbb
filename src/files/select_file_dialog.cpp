// SPDX-License-Identifier: Apache-2.0
// The Select-file-to-print dialog. While it is open AppState.hwndFileDialog
// names it, so that the print workers can reach its Print button and own
// their messages by it; every way out sets it back to 0.
#include "files/select_file_dialog.h"

#include "app/state/app_state.h"
#include "app/state/retry_cancel_box.h"
#include "config/file_path.h"
#include "files/browse_lists.h"
#include "files/file_choice.h"
#include "print/lpr_command.h"
#include "print/print_workers.h"
#include "resources/resource_ids.h"

#include <cstdio>

namespace {

constexpr CHAR FILENAME_NOT_COMPLETED[] = "Filename field not completed";
constexpr CHAR NOT_A_REGULAR_FILE[] = " is not a regular file.  Only files can be printed.";

// A FIFO, a socket or a device in the file list is no file to print: lpr
// would wait on it for ever, or read it without end. It is refused at once,
// before anything starts. A name that is missing goes on to the print, which
// asks for one; a file that has gone is lpr's to report.
BOOL RefuseNonRegularFile(HWND dialog, PCSZ directory, PCSZ fileName) {
    if (IsFileNameMissing(fileName)) return FALSE;
    FileSpec picked{};
    std::snprintf(picked.szDirectory, sizeof picked.szDirectory, "%s", directory);
    std::snprintf(picked.szFileName, sizeof picked.szFileName, "%s", fileName);
    CHAR path[PATH_LENGTH + 1];
    ComposeFilePath(picked, path);
    if (DosQueryRegularFile(path) != ERROR_ACCESS_DENIED) return FALSE;
    CHAR text[PATH_LENGTH + sizeof NOT_A_REGULAR_FILE];
    std::snprintf(text, sizeof text, "%s%s", path, NOT_A_REGULAR_FILE);
    AskRetryOrCancel(dialog, text, IDL_FILES);
    return TRUE;
}

const FileDialogKind SELECT_FILE = {
    .fileSpec = FetchPrintFileSpec,
    .pattern = "*.*",
    .showsStoredName = FALSE,
    .nameIsTyped = FALSE,
    .nameRefused = FILENAME_NOT_COMPLETED,
    .refusesName = IsFileNameEmpty,  // the print worker asks again for a blank
    .refusesPick = RefuseNonRegularFile,
};

void End(HWND hwnd, ULONG result) {
    AppState.hwndFileDialog = 0;
    WinDismissDlg(hwnd, result);
}

void Command(HWND hwnd, USHORT command) {
    switch (command) {
        case DID_OK:
            if (TakeFileChoice(hwnd, SELECT_FILE)) End(hwnd, 1);
            break;
        case IDB_PRINT:
            // A worker of this dialog that still lives refuses a second one.
            if (TakeFileChoice(hwnd, SELECT_FILE)) StartPrintWorker(PrintWorker::SelectPrint);
            break;
        case DID_CANCEL:
            End(hwnd, 0);
            break;
        default:
            break;
    }
}

}  // namespace

MRESULT FSELECTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            OpenFileDialog(hwnd, mp2, SELECT_FILE);
            // A print from File > Print runs: its worker enables Print when it ends.
            if (AppState.PrintBusy == 1) WinEnableWindow(WinWindowFromID(hwnd, IDB_PRINT), FALSE);
            AppState.hwndFileDialog = hwnd;
            return nullptr;
        case WM_CONTROL:
            return HandleBrowseNotification(hwnd, mp1, mp2, SELECT_FILE.pattern);
        case WM_COMMAND:
            Command(hwnd, SHORT1FROMMP(mp1));
            return nullptr;
        case WM_CLOSE:
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), nullptr);
            return nullptr;
        default:
            return WinDefDlgProc(hwnd, message, mp1, mp2);
    }
}
