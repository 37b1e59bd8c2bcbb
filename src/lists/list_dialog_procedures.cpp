// SPDX-License-Identifier: Apache-2.0
// The eight dialog procedures: each keeps its own state and hands its
// messages to the shared handler with its side and its action.
#include "lists/list_dialog.h"
#include "lists/list_dialogs.h"

namespace {

template <const ListSide& side, ListAction action>
MRESULT Run(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    static ListDialogState state;  // one per dialog procedure, as long as the program runs
    return ListDialogMessage(side, action, state, hwnd, message, mp1, mp2);
}

}  // namespace

MRESULT SELPRTERMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) {
    return Run<PRINTER_SIDE, ListAction::Select>(h, m, a, b);
}
MRESULT PRTERADDMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) { return Run<PRINTER_SIDE, ListAction::Add>(h, m, a, b); }
MRESULT PRTERDELMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) {
    return Run<PRINTER_SIDE, ListAction::Delete>(h, m, a, b);
}
MRESULT PRTCHANGMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) {
    return Run<PRINTER_SIDE, ListAction::Change>(h, m, a, b);
}

MRESULT SELSERVMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) { return Run<SERVER_SIDE, ListAction::Select>(h, m, a, b); }
MRESULT ADDSERVMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) { return Run<SERVER_SIDE, ListAction::Add>(h, m, a, b); }
MRESULT DELSERVMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) { return Run<SERVER_SIDE, ListAction::Delete>(h, m, a, b); }
MRESULT CHNGSERVMSGPROC(HWND h, ULONG m, MPARAM a, MPARAM b) {
    return Run<SERVER_SIDE, ListAction::Change>(h, m, a, b);
}
