// SPDX-License-Identifier: Apache-2.0
// Offering back the old content of a file whose save did not end.
#include "config/kept_copy_question.h"

#include "app/state/app_state.h"
#include "config/config_file.h"
#include "kernel/dos.h"

#include <cstdio>

namespace {

constexpr CHAR CUT_SHORT_START[] = "File, ";
constexpr CHAR CUT_SHORT_MIDDLE[] = ", was not saved to its end.  Its content from before that save is kept in ";
constexpr CHAR CUT_SHORT_END[] =
    ".  Do you wish to take the kept copy (YES)?  (No = open the file as it is and delete the kept copy)";
constexpr CHAR UNABLE_TO_WRITE_TO_FILE[] = "Unable to write to file ";

constexpr int KEPT_PATH_LENGTH = 4096;

}  // namespace

SHORT OfferKeptCopy(HWND owner, PCSZ path) {
    CHAR kept[KEPT_PATH_LENGTH];
    if (FindKeptCopy(path, kept, sizeof kept) != NO_ERROR) return 1;
    CHAR question[sizeof CUT_SHORT_START + 2 * KEPT_PATH_LENGTH + sizeof CUT_SHORT_MIDDLE + sizeof CUT_SHORT_END];
    std::snprintf(question, sizeof question, "%s%s%s%s%s", CUT_SHORT_START, path, CUT_SHORT_MIDDLE, kept,
                  CUT_SHORT_END);
    USHORT answer =
        WinMessageBox(HWND_DESKTOP, owner, question, AppState.szClassName, 0, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    if (answer == MBID_YES) {
        if (RestoreKeptCopy(path) != NO_ERROR)
            return ReportFileError(owner, UNABLE_TO_WRITE_TO_FILE, path, IDL_OPEN_FILE_LIST);
        return 1;
    }
    if (answer == MBID_NO) {
        DropKeptCopy(path);
        return 1;
    }
    WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID());
    return 0;
}
