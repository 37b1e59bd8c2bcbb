// SPDX-License-Identifier: Apache-2.0
// Reaching a dialog's controls by their ids. Safe from any thread: the
// window lookups are made under the layer's lock and the messages cross
// threads as every WinSendMsg does.
#include "kernel/dos.h"
#include "pm/pm.h"
#include "pm/text_cut.h"

#include <string>

LONG WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, LONG cchBufferMax, PSZ pchBuffer) {
    CritSecGate();
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    pchBuffer[0] = '\0';
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return 0;
    std::string text(static_cast<size_t>(WinQueryWindowTextLength(item)) + 1, '\0');
    text.resize(static_cast<size_t>(WinQueryWindowText(item, static_cast<LONG>(text.size()), text.data())));
    // The buffer holds its length less the closing NUL.
    size_t n = pm::CutLength(text, static_cast<size_t>(cchBufferMax - 1));
    text.copy(pchBuffer, n);
    pchBuffer[n] = '\0';
    return static_cast<LONG>(n);
}

BOOL WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText) {
    CritSecGate();
    // Through the control's own text handling: an entry field cuts the text
    // to its limit.
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSetWindowText(item, pszText) : FALSE;
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CritSecGate();
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}
