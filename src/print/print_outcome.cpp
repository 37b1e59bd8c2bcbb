// SPDX-License-Identifier: Apache-2.0
// The last outcome of each print kind, written by its worker and read when
// the main window's client paints.
#include "print/print_outcome.h"

#include "app/state/app_state.h"
#include "print/lpr_command.h"

#include <atomic>

namespace {

std::atomic<SHORT> lastFilePrint{NOT_PRINTED_YET};
std::atomic<SHORT> lastSelectPrint{NOT_PRINTED_YET};

std::atomic<SHORT>& LastOf(PrintWorker kind) {
    return kind == PrintWorker::SelectPrint ? lastSelectPrint : lastFilePrint;
}

}  // namespace

void NotePrintOutcome(PrintWorker kind, SHORT result) {
    if (result == LPR_NOTHING_RUN) return;  // no file: the user is asked for one
    LastOf(kind) = result;
    if (AppState.hwndClient) WinInvalidateRect(AppState.hwndClient, nullptr, FALSE);
}

SHORT LastPrintOutcome(PrintWorker kind) { return LastOf(kind); }
