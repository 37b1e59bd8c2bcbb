// SPDX-License-Identifier: Apache-2.0
// The query's output dialog. Continue destroys it; closing it only hides it,
// and the next query shows the same dialog again with the new rows.
#include "print/query_dialog.h"

#include "app/state/app_state.h"
#include "app/state/position_dialog.h"
#include "resources/resource_ids.h"

#include <cstdint>
#include <cstring>

namespace {

// Every non-empty row in row order: a queue listing reads top to bottom, its
// heading first, and sorting would scramble it.
void ListQueryOutput(HWND dialog) {
    WinSendDlgItemMsg(dialog, IDL_QUERYOUTPUT, LM_DELETEALL, nullptr, nullptr);
    const QueryOutputTable* table = FetchQueryOutputTable();
    for (const CHAR* row : table->Line) {
        if (row[0] != '\0')
            WinSendDlgItemMsg(dialog, IDL_QUERYOUTPUT, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(row));
    }
}

}  // namespace

MRESULT QUERYPRTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            PositionDialog(hwnd, HWNDFROMMP(mp2));
            ListQueryOutput(hwnd);
            return nullptr;
        case WM_CONTROL:
            return nullptr;  // picking a line does nothing
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == IDC_CONTINUE) {
                WinDestroyWindow(hwnd);
                AppState.hwndQueryDialog = 0;
            }
            return nullptr;
        case WM_CLOSE:
            WinDismissDlg(hwnd, 0);
            return nullptr;
        default:
            return WinDefDlgProc(hwnd, message, mp1, mp2);
    }
}

void ShowQueryOutput(const QueryOutputTable* rows) {
    QueryOutputTable* table = FetchQueryOutputTable();
    if (!table) return;
    std::memcpy(table, rows, sizeof *table);
    HWND dialog = AppState.hwndQueryDialog;
    if (dialog && WinIsWindow(AppState.hab, dialog)) {
        ListQueryOutput(dialog);
        WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
        return;
    }
    HWND client = AppState.hwndClient;
    AppState.hwndQueryDialog = WinLoadDlg(HWND_DESKTOP, client, QUERYPRTMSGPROC, 0, IDD_QUERYOUTPUT,
                                          reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(client)));
}
