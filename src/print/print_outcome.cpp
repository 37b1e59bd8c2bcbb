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
PrintOutcome lastFilePrint{.result = NOT_PRINTED_YET};
PrintOutcome lastSelectPrint{.result = NOT_PRINTED_YET};

// The reference leads into shared state, so the caller must hold outcomeLock for as long as it
// uses it. Any kind but SelectPrint gets lastFilePrint.
PrintOutcome& LastOf(PrintWorker kind) { return kind == PrintWorker::SelectPrint ? lastSelectPrint : lastFilePrint; }

// Called once the lock is released, so that the paint it brings about can take the lock in
// LastPrintOutcome.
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
        // Zero marks a single print. The counts and failures of an earlier run of several files
        // stay behind, so they mean something only while files is not 0.
        outcome.files = 0;
    }
    Repaint();
}

// No repaint here: the result is still PRINT_RUNNING, and NotePrintOutcome follows with the final
// one and repaints.
void NotePrintReport(PrintWorker kind, PCSZ reason, BOOL noTerminal) {
    std::lock_guard lock(outcomeLock);
    PrintOutcome& outcome = LastOf(kind);
    std::snprintf(outcome.szReason, sizeof outcome.szReason, "%s", reason);
    outcome.noTerminal = noTerminal;
}

void NotePrintOutcome(PrintWorker kind, SHORT result) {
    // RunLprCommand returns this before it notes a start, so the outcome of the previous print
    // stays on show.
    if (result == LPR_NOTHING_RUN) return;  // no file: the user is asked for one
    {
        std::lock_guard lock(outcomeLock);
        LastOf(kind).result = result;
    }
    Repaint();
}

void NoteFilesStarted(SHORT files) {
    {
        std::lock_guard lock(outcomeLock);
        // Replacing the whole outcome also clears the counts, the failures and noTerminal, which
        // NoteFileEnded only adds to.
        lastFilePrint = PrintOutcome{.result = PRINT_RUNNING, .files = files};
    }
    Repaint();
}

void NoteFileStarted(SHORT number, PCSZ printing) {
    {
        std::lock_guard lock(outcomeLock);
        PrintOutcome& outcome = lastFilePrint;
        // The total comes from NoteFilesStarted, which must have run first: file 2 of 5 reads "2
        // of 5: A.TXT to PRN1 on HOST1".
        std::snprintf(outcome.szPrinting, sizeof outcome.szPrinting, "%d of %d: %s", number, outcome.files, printing);
    }
    Repaint();
}

void NoteFileEnded(PCSZ fileName, SHORT result, PCSZ reason, BOOL noTerminal) {
    std::lock_guard lock(outcomeLock);
    PrintOutcome& outcome = lastFilePrint;
    if (noTerminal) outcome.noTerminal = TRUE;
    if (result == 0) {
        ++outcome.taken;
        return;
    }
    // The count doubles as the next free index and goes on past the array: after 10 failures it is
    // 10 with 8 kept, so a reader must stop at FAILURES_KEPT.
    if (outcome.failed < FAILURES_KEPT) {
        PrintFailure& failure = outcome.failures[outcome.failed];
        std::snprintf(failure.szFileName, sizeof failure.szFileName, "%s", fileName);
        failure.result = result;
        std::snprintf(failure.szReason, sizeof failure.szReason, "%s", reason);
    }
    ++outcome.failed;
}

void NoteFilesEnded() {
    {
        std::lock_guard lock(outcomeLock);
        // Here 0 says only that the run is over; whether files failed is in the failed count.
        lastFilePrint.result = 0;
    }
    Repaint();
}

// Returns a copy made under the lock, so the caller can read it while a worker writes on.
PrintOutcome LastPrintOutcome(PrintWorker kind) {
    std::lock_guard lock(outcomeLock);
    return LastOf(kind);
}
