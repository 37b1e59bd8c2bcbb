// Reaching a dialog's controls by their ids. Safe from any thread: the
// window lookups are made under the layer's lock and the messages cross
// threads as every WinSendMsg does.
#include "kernel/dos.h"
#include "pm/pm.h"

#include <string>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes the UTF-8 sequence that this byte begins has; 0 when it
// begins none (a continuation byte, or a byte that stands for itself).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The length of text cut to at most `limit` bytes; a UTF-8 character that
// the cut would split is left out whole. Bytes that form no UTF-8 sequence
// (Latin-1 text) are cut where the limit falls.
size_t CutLength(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t start = limit;
    while (start > 0 && limit - start < 3 && IsContinuation(static_cast<unsigned char>(text[start]))) --start;
    size_t length = SequenceLength(static_cast<unsigned char>(text[start]));
    if (start == limit || length == 0 || start + length > text.size()) return limit;
    for (size_t i = start + 1; i < start + length; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[i]))) return limit;
    }
    return start + length <= limit ? limit : start;
}

}  // namespace

LONG WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, LONG cchBufferMax, PSZ pchBuffer) {
    CritSecGate();
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    pchBuffer[0] = '\0';
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return 0;
    std::string text(static_cast<size_t>(WinQueryWindowTextLength(item)) + 1, '\0');
    text.resize(static_cast<size_t>(WinQueryWindowText(item, static_cast<LONG>(text.size()), text.data())));
    // The buffer holds its length less the closing NUL.
    size_t n = CutLength(text, static_cast<size_t>(cchBufferMax - 1));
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
