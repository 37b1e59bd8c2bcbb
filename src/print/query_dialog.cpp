// SPDX-License-Identifier: Apache-2.0
// The query's output dialog. Continue destroys it; closing it only hides it,
// and the next query shows the same dialog again with the new rows. While it
// is shown its timer asks for the same queue again, as long as the main
// window's selections are still the printer and server that were asked.
#include "print/query_dialog.h"

#include "app/state/app_state.h"
#include "app/state/position_dialog.h"
#include "lpd/queue_listing.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr ULONG REFRESH_TIMER = 1;
constexpr CHAR REMOVE_QUESTION[] = "Remove job %s (%s) from %s on %s?";
constexpr CHAR REMOVE_QUESTION_NO_FILE[] = "Remove job %s from %s on %s?";

// The queue whose answer the dialog lists, and how the last removal went.
// Both are the main thread's alone.
struct QueryShown {
    CHAR szPrinter[NAME_LENGTH + 1];
    CHAR szServer[NAME_LENGTH + 1];
    CHAR szRemoval[REMOVAL_TEXT_LENGTH + 1];
};
QueryShown shown;

ULONG RefreshInterval() {
    const char* setting = std::getenv("VANTREL_QUERY_INTERVAL");
    if (!setting || !*setting) return QUERY_REFRESH_INTERVAL;
    char* end = nullptr;
    unsigned long interval = std::strtoul(setting, &end, 10);
    // A day at most; anything else is no setting.
    if (*end != '\0' || interval == 0 || interval > 24UL * 60 * 60 * 1000) return QUERY_REFRESH_INTERVAL;
    return static_cast<ULONG>(interval);
}

HWND OutputList(HWND dialog) { return WinWindowFromID(dialog, IDL_QUERYOUTPUT); }

// The table's non-empty rows, in row order: a queue listing reads top to
// bottom, its heading first, and sorting would scramble it.
std::vector<std::string> TableRows() {
    std::vector<std::string> rows;
    const QueryOutputTable* table = FetchQueryOutputTable();
    if (!table) return rows;
    for (const CHAR* row : table->Line) {
        if (row[0] != '\0') rows.push_back(row);
    }
    return rows;
}

// The rows as the list shows them.
std::vector<std::string> ListedRows(HWND dialog) {
    std::vector<std::string> rows;
    HWND list = OutputList(dialog);
    LONG count = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (LONG item = 0; item < count; ++item) {
        CHAR text[QUERY_LINE_LENGTH + 1] = "";
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
        rows.push_back(text);
    }
    return rows;
}

void ListQueryOutput(HWND dialog) {
    WinSendDlgItemMsg(dialog, IDL_QUERYOUTPUT, LM_DELETEALL, nullptr, nullptr);
    for (const std::string& row : TableRows())
        WinSendDlgItemMsg(dialog, IDL_QUERYOUTPUT, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(row.c_str()));
}

// The new rows in the places of the old, the list scrolled as it was. The
// selection stays on its job while the job is listed, wherever it moved to
// (the jobs ahead of it may have printed), else on its row.
void RelistInPlace(HWND dialog) {
    HWND list = OutputList(dialog);
    std::vector<std::string> before = ListedRows(dialog);
    std::vector<std::string> after = TableRows();
    auto selected =
        static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
    auto top = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYTOPINDEX, nullptr, nullptr)));
    std::optional<lpd::ListedJob> selectedJob;
    if (selected >= 0) selectedJob = lpd::JobNamedBy(before, static_cast<std::size_t>(selected));

    for (std::size_t row = 0; row < after.size(); ++row) {
        if (row < before.size()) {
            if (before[row] != after[row])
                WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(row), MPFROMP(after[row].c_str()));
        } else {
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(after[row].c_str()));
        }
    }
    for (std::size_t row = before.size(); row > after.size(); --row)
        WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(row - 1), nullptr);

    const SHORT count = static_cast<SHORT>(after.size());
    if (selected >= 0 && count > 0) {
        SHORT keep = std::min<SHORT>(selected, count - 1);
        if (selectedJob) {
            for (std::size_t row = 0; row < after.size(); ++row) {
                std::optional<lpd::ListedJob> job = lpd::JobNamedBy(after, row);
                if (job && job->number == selectedJob->number) {
                    keep = static_cast<SHORT>(row);
                    break;
                }
            }
        }
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(keep), MPFROMLONG(TRUE));
    }
    if (top >= 0 && count > 0) WinSendMsg(list, LM_SETTOPINDEX, MPFROMSHORT(std::min<SHORT>(top, count - 1)), nullptr);
}

// The main window still has the printer and the server that the rows are of.
bool SelectionsUnchanged() {
    const PrinterBlock* printers = FetchPrinterBlock();
    const ServerBlock* servers = FetchServerBlock();
    return printers && servers && std::strcmp(printers->SelectedPrinter, shown.szPrinter) == 0 &&
           std::strcmp(servers->SelectedServer, shown.szServer) == 0;
}

void Refresh(HWND dialog) {
    if (WinIsWindowVisible(dialog) && SelectionsUnchanged()) StartQueryRefresh(shown.szPrinter, shown.szServer);
}

// Delete: the selected row's job, once the user has said yes. A row that
// names no job does nothing.
void RemoveSelectedJob(HWND dialog) {
    auto selected = static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDL_QUERYOUTPUT, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
    if (selected < 0) return;
    std::optional<lpd::ListedJob> job = lpd::JobNamedBy(ListedRows(dialog), static_cast<std::size_t>(selected));
    if (!job || job->number.size() > JOB_NUMBER_LENGTH) return;
    // The queue that the list shows, whatever the selections are by now.
    QueryShown asked = shown;
    CHAR question[400];
    if (job->file.empty()) {
        std::snprintf(question, sizeof question, REMOVE_QUESTION_NO_FILE, job->number.c_str(), asked.szPrinter,
                      asked.szServer);
    } else {
        std::snprintf(question, sizeof question, REMOVE_QUESTION, job->number.c_str(), job->file.c_str(),
                      asked.szPrinter, asked.szServer);
    }
    USHORT answer = WinMessageBox(HWND_DESKTOP, dialog, question, AppState.szClassName, 0,
                                  MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION);
    if (answer == MBID_YES) StartJobRemoval(asked.szPrinter, asked.szServer, job->number.c_str());
}

// The keys that the list leaves to the dialog.
bool DialogKey(HWND dialog, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    if (!(flags & KC_VIRTUALKEY) || (flags & (KC_KEYUP | KC_ALT | KC_CTRL | KC_SHIFT))) return false;
    switch (SHORT2FROMMP(mp2)) {
        case VK_F5:
            Refresh(dialog);
            return true;
        case VK_DELETE:
            RemoveSelectedJob(dialog);
            return true;
        default:
            return false;
    }
}

void StartAsking(HWND dialog) { WinStartTimer(AppState.hab, dialog, REFRESH_TIMER, RefreshInterval()); }
void StopAsking(HWND dialog) { WinStopTimer(AppState.hab, dialog, REFRESH_TIMER); }

}  // namespace

MRESULT QUERYPRTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG: {
            PositionDialog(hwnd, HWNDFROMMP(mp2));
            // A queue listing lines up in columns: the list draws in the
            // system's fixed-pitch font.
            CHAR font[] = "9.System Monospaced";
            WinSetPresParam(WinWindowFromID(hwnd, IDL_QUERYOUTPUT), PP_FONTNAMESIZE, sizeof font, font);
            ListQueryOutput(hwnd);
            StartAsking(hwnd);
            return nullptr;
        }
        case WM_CONTROL:
            return nullptr;  // picking a line does nothing
        case WM_CHAR:
            if (DialogKey(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
            return WinDefDlgProc(hwnd, message, mp1, mp2);
        case WM_TIMER:
            if (LONGFROMMP(mp1) == static_cast<LONG>(REFRESH_TIMER)) Refresh(hwnd);
            return nullptr;
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == IDC_CONTINUE) {
                StopAsking(hwnd);
                WinDestroyWindow(hwnd);
                AppState.hwndQueryDialog = 0;
            } else if (SHORT1FROMMP(mp1) == DID_CANCEL) {
                // No Cancel button: Esc does what closing does.
                WinDismissDlg(hwnd, 0);
            }
            return nullptr;
        case WM_CLOSE:
            StopAsking(hwnd);
            WinDismissDlg(hwnd, 0);
            return nullptr;
        default:
            return WinDefDlgProc(hwnd, message, mp1, mp2);
    }
}

void ShowQueryOutput(const QueryAnswer* answer) {
    if (answer->szRemoval[0] != '\0') {
        std::snprintf(shown.szRemoval, sizeof shown.szRemoval, "%s", answer->szRemoval);
        if (AppState.hwndClient) WinInvalidateRect(AppState.hwndClient, nullptr, FALSE);
    }
    QueryOutputTable* table = FetchQueryOutputTable();
    if (!table) return;
    HWND dialog = AppState.hwndQueryDialog;
    const bool open = dialog && WinIsWindow(AppState.hab, dialog);
    if (answer->refresh) {
        // Only for the rows that are shown: a dialog closed meanwhile, or
        // showing another queue by now, keeps what it has.
        if (!open || !WinIsWindowVisible(dialog) || std::strcmp(answer->szPrinter, shown.szPrinter) != 0 ||
            std::strcmp(answer->szServer, shown.szServer) != 0)
            return;
        std::memcpy(table, &answer->rows, sizeof *table);
        RelistInPlace(dialog);
        return;
    }
    std::memcpy(table, &answer->rows, sizeof *table);
    std::snprintf(shown.szPrinter, sizeof shown.szPrinter, "%s", answer->szPrinter);
    std::snprintf(shown.szServer, sizeof shown.szServer, "%s", answer->szServer);
    if (open) {
        ListQueryOutput(dialog);
        WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
        StartAsking(dialog);
        return;
    }
    HWND client = AppState.hwndClient;
    AppState.hwndQueryDialog = WinLoadDlg(HWND_DESKTOP, client, QUERYPRTMSGPROC, 0, IDD_QUERYOUTPUT,
                                          reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(client)));
}

PCSZ LastJobRemoval() { return shown.szRemoval; }
