// SPDX-License-Identifier: Apache-2.0
// The last outcome of each print kind, written by its worker and read when
// the main window's client paints.
#include "print/print_outcome.h"

#include "app/state/app_state.h"
#include "print/lpr_command.h"

#include <cstdio>
#include <mutex>

namespace {

// The worker writes while the main thread may paint: each read or write of
// an outcome holds the lock.
std::mutex outcomeLock;
PrintOutcome lastFilePrint{NOT_PRINTED_YET, "", "", FALSE};
PrintOutcome lastSelectPrint{NOT_PRINTED_YET, "", "", FALSE};

PrintOutcome& LastOf(PrintWorker kind) { return kind == PrintWorker::SelectPrint ? lastSelectPrint : lastFilePrint; }

void Repaint() {
    if (AppState.hwndClient) WinInvalidateRect(AppState.hwndClient, nullptr, FALSE);
}

}  // namespace

void NotePrintStarted(PrintWorker kind, PCSZ printing) {
    {
        std::lock_guard lock(outcomeLock);
        PrintOutcome& outcome = LastOf(kind);
        outcome.result = PRINT_RUNNING;
        std::snprintf(outcome.szPrinting, sizeof outcome.szPrinting, "%s", printing);
        outcome.szReason[0] = '\0';
        outcome.noTerminal = FALSE;
    }
    Repaint();
}

void NotePrintReport(PrintWorker kind, PCSZ reason, BOOL noTerminal) {
    std::lock_guard lock(outcomeLock);
    PrintOutcome& outcome = LastOf(kind);
    std::snprintf(outcome.szReason, sizeof outcome.szReason, "%s", reason);
    outcome.noTerminal = noTerminal;
}

void NotePrintOutcome(PrintWorker kind, SHORT result) {
    if (result == LPR_NOTHING_RUN) return;  // no file: the user is asked for one
    {
        std::lock_guard lock(outcomeLock);
        LastOf(kind).result = result;
    }
    Repaint();
}

PrintOutcome LastPrintOutcome(PrintWorker kind) {
    std::lock_guard lock(outcomeLock);
    return LastOf(kind);
}
