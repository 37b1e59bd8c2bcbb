// SPDX-License-Identifier: Apache-2.0
// The Retry/Cancel box that dialogs show for a problem the user can correct.
#include "app/state/retry_cancel_box.h"

#include "app/state/app_state.h"

USHORT AskRetryOrCancel(HWND dialog, PCSZ text, USHORT fieldId) {
    USHORT answer =
        WinMessageBox(HWND_DESKTOP, dialog, text, AppState.szClassName, 0, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    if (answer == MBID_CANCEL) {
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID());
    } else {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, fieldId));
    }
    return answer;
}
