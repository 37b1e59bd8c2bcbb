// SPDX-License-Identifier: Apache-2.0
// Refusing names that the fields would cut.
#include "files/cut_names.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "app/state/retry_cancel_box.h"
#include "files/browse_lists.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr CHAR DIRECTORY_TOO_LONG[] =
    "The name of the current directory is too long for Vantrel to keep whole.  Please choose a directory with a "
    "shorter path.";
constexpr CHAR FILE_NAME_TOO_LONG[] =
    "The name of the file is too long for Vantrel to keep whole.  Please choose a file with a shorter name.";

// The last name that a file list put into a file-name field. The file dialogs
// are modal and run on the main thread, one at a time, and a window handle is
// never reused, so one record serves them all.
struct PickedName {
    HWND dialog;
    CHAR szText[PICKED_NAME_LENGTH + 1];
    BOOL cut;
};
PickedName lastPick;

// The most bytes of a character that a cut can drop: a four-byte character less one.
constexpr size_t UTF8_LONGEST_TAIL = 3;

}  // namespace

BOOL FileSpecWouldCut(PCSZ directory, PCSZ fileName) {
    return std::strlen(directory) > DIRECTORY_LENGTH || std::strlen(fileName) > FILE_NAME_LENGTH;
}

USHORT RefuseCutName(HWND owner, CutName what, USHORT fieldId) {
    PCSZ text = what == CUT_DIRECTORY ? DIRECTORY_TOO_LONG : FILE_NAME_TOO_LONG;
    if (fieldId != 0) return AskRetryOrCancel(owner, text, fieldId);
    return WinMessageBox(HWND_DESKTOP, owner, text, AppState.szClassName, 0, MB_OK | MB_ICONEXCLAMATION);
}

void NotePickedName(HWND dialog, PCSZ text, BOOL cut) {
    lastPick.dialog = dialog;
    std::snprintf(lastPick.szText, sizeof lastPick.szText, "%s", text);
    lastPick.cut = cut;
}

BOOL IsCutPick(HWND dialog, PCSZ fieldText) {
    return lastPick.cut && lastPick.dialog == dialog && std::strcmp(lastPick.szText, fieldText) == 0;
}

BOOL IsCurrentDirectoryCut(PCSZ fieldText) {
    CHAR current[CURRENT_DIRECTORY_TEXT_LENGTH + 1];
    QueryCurrentDirectoryText(current);
    // The field cuts at its limit, less a character that the cut would split.
    size_t shown = std::strlen(fieldText);
    return std::strlen(current) > DIRECTORY_LENGTH && shown + UTF8_LONGEST_TAIL >= DIRECTORY_LENGTH &&
           std::strncmp(current, fieldText, shown) == 0;
}
