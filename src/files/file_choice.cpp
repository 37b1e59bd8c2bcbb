// SPDX-License-Identifier: Apache-2.0
// Opening a file dialog and taking the user's choice from it.
#include "files/file_choice.h"

#include "app/state/position_dialog.h"
#include "app/state/retry_cancel_box.h"
#include "files/browse_lists.h"
#include "files/cut_names.h"
#include "resources/resource_ids.h"

#include <cstring>

namespace {

constexpr CHAR DIRECTORY_NOT_COMPLETED[] = "Directory field not completed";

void SetTextLimit(HWND dialog, USHORT fieldId, USHORT limit) {
    WinSendDlgItemMsg(dialog, fieldId, EM_SETTEXTLIMIT, MPFROMSHORT(limit), nullptr);
}

void Disable(HWND dialog, USHORT controlId) { WinEnableWindow(WinWindowFromID(dialog, controlId), FALSE); }

}  // namespace

BOOL IsFileNameEmpty(PCSZ name) { return name[0] == '\0'; }

void OpenFileDialog(HWND dialog, MPARAM mp2, const FileDialogKind& kind) {
    const FileSpec* fileSpec = kind.fileSpec();
    PositionDialog(dialog, HWNDFROMMP(mp2));
    SetTextLimit(dialog, IDE_CURRENT_DIRECTORY, DIRECTORY_LENGTH);
    // Shown only until the search of the current directory replaces it.
    if (fileSpec->szDirectory[0] != '\0') WinSetDlgItemText(dialog, IDE_CURRENT_DIRECTORY, fileSpec->szDirectory);
    SetTextLimit(dialog, IDE_FILE_NAME, FILE_NAME_LENGTH);
    if (kind.showsStoredName && fileSpec->szFileName[0] != '\0') {
        WinSetDlgItemText(dialog, IDE_FILE_NAME, fileSpec->szFileName);
    }
    // Must run before the file list is filled: it may leave a removed current directory for a
    // folder above it, and the files have to come from that folder. If the search fails, the field
    // keeps the stored directory set above.
    FillDirectoryList(dialog, IDL_DIRECTORIES, IDE_CURRENT_DIRECTORY);
    FillFileList(dialog, kind.pattern, IDL_FILES);
    Disable(dialog, IDE_CURRENT_DIRECTORY);
    if (!kind.nameIsTyped) Disable(dialog, IDE_FILE_NAME);
}

// The directory is stored before the file name is looked at, so a cut or refused pick leaves the
// new directory beside the earlier file name.
BOOL TakeFileChoice(HWND dialog, const FileDialogKind& kind) {
    FileSpec* fileSpec = kind.fileSpec();
    CHAR directory[DIRECTORY_LENGTH + 1];
    WinQueryDlgItemText(dialog, IDE_CURRENT_DIRECTORY, sizeof directory, directory);
    // Checked on the local copy, so a refusal keeps the stored directory. A current directory of
    // 150 bytes, shown as its first 100, is refused here.
    if (IsCurrentDirectoryCut(directory)) {
        RefuseCutName(dialog, CUT_DIRECTORY, IDL_DIRECTORIES);
        return FALSE;
    }
    std::memcpy(fileSpec->szDirectory, directory, sizeof directory);
    if (fileSpec->szDirectory[0] == '\0') {
        AskRetryOrCancel(dialog, DIRECTORY_NOT_COMPLETED, IDE_CURRENT_DIRECTORY);
        return FALSE;
    }

    CHAR fileName[FILE_NAME_LENGTH + 1];
    WinQueryDlgItemText(dialog, IDE_FILE_NAME, sizeof fileName, fileName);
    // A picked name of 120 characters arrives as its first 79 and matches the recorded pick. Once
    // the user edits that text it no longer matches and counts as typed.
    if (IsCutPick(dialog, fileName)) {
        // A typed name is mended where it is typed; a picked one by another pick.
        RefuseCutName(dialog, CUT_FILE_NAME, kind.nameIsTyped ? IDE_FILE_NAME : IDL_FILES);
        return FALSE;
    }
    // The callback shows its own box, so nothing more is reported here.
    if (kind.refusesPick && kind.refusesPick(dialog, fileSpec->szDirectory, fileName)) return FALSE;
    std::memcpy(fileSpec->szFileName, fileName, sizeof fileName);
    // The name is already stored at this point, so a refused one stays in the FileSpec; File >
    // Save relies on that to ask for a name again.
    if (kind.refusesName(fileSpec->szFileName)) {
        AskRetryOrCancel(dialog, kind.nameRefused, IDE_FILE_NAME);
        return FALSE;
    }
    return TRUE;
}
