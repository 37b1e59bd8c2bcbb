// SPDX-License-Identifier: Apache-2.0
// The box that reports a configuration file that cannot be opened, read or written.
#include "config/config_file.h"

#include "app/state/app_state.h"
#include "app/state/retry_cancel_box.h"

SHORT ReportFileError(HWND owner, PCSZ text, PCSZ path, USHORT controlId) {
    CHAR message[320];
    std::snprintf(message, sizeof message, "%s%s.", text, path);
    if (controlId != 0) {
        AskRetryOrCancel(owner, message, controlId);
    } else {
        WinMessageBox(HWND_DESKTOP, owner, message, AppState.szClassName, 0, MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
}
