// SPDX-License-Identifier: Apache-2.0
// The logo stays as long as the desktop's logo setting asks; the About dialog
// stays until the user leaves it. Esc closes the About dialog, as its system
// menu's Close does; at the logo it does nothing, since closing the logo ends
// the program.
#include "app/logo_dialogs.h"

#include "app/state/app_state.h"
#include "app/state/position_dialog.h"
#include "resources/resource_ids.h"

namespace {

constexpr ULONG LOGO_TIMER = 10;

// The setting's value -1, also when it is missing: no timer, the logo stays.
constexpr SHORT LOGO_STAYS = -1;

// What both dialogs do alike: Enter leaves with 1, closing with 0, and any
// other command (Esc's DID_CANCEL among them) is ignored.
MRESULT CommonMessage(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == IDC_ENTER) WinDismissDlg(hwnd, 1);
            return nullptr;
        case WM_CLOSE:
            WinDismissDlg(hwnd, 0);
            return nullptr;
        case WM_CONTROL:
            return nullptr;
        default:
            return WinDefDlgProc(hwnd, message, mp1, mp2);
    }
}

}  // namespace

MRESULT INITIALMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG: {
            PositionDialog(hwnd, HWNDFROMMP(mp2));
            SHORT time = WinQueryProfileInt(AppState.hab, "PM_ControlPanel", "LogoDisplayTime", LOGO_STAYS);
            if (time == 0) {
                WinDismissDlg(hwnd, 1);
            } else if (time != LOGO_STAYS) {
                // Taken as an unsigned 16-bit number of milliseconds.
                WinStartTimer(AppState.hab, hwnd, LOGO_TIMER, static_cast<USHORT>(time));
            }
            return nullptr;
        }
        case WM_TIMER:
            WinStopTimer(AppState.hab, hwnd, LOGO_TIMER);
            WinDismissDlg(hwnd, 1);
            return nullptr;
        default:
            return CommonMessage(hwnd, message, mp1, mp2);
    }
}

MRESULT QELABOUTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            PositionDialog(hwnd, HWNDFROMMP(mp2));
            return nullptr;
        case WM_COMMAND:
            // The dialog has no Cancel button: Esc's DID_CANCEL closes it.
            if (SHORT1FROMMP(mp1) == DID_CANCEL) {
                WinDismissDlg(hwnd, 0);
                return nullptr;
            }
            return CommonMessage(hwnd, message, mp1, mp2);
        default:
            return CommonMessage(hwnd, message, mp1, mp2);
    }
}
