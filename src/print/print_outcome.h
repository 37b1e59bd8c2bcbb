// SPDX-License-Identifier: Apache-2.0
// SPDX-License-Identifier: Apache-2.0
// SPDX-License-Identifier: Apache-2.0
// How the last print of each kind ended, or what it prints while it runs, as
// its worker left it for the main window's client to show.
#pragma once

#include "print/print_workers.h"

// No print of this kind has ended yet.
inline constexpr SHORT NOT_PRINTED_YET = -3;
// A print of this kind is running.
inline constexpr SHORT PRINT_RUNNING = -4;

inline constexpr int PRINTING_LENGTH = 200;  // "A.TXT to PRN1 on HOST1"
inline constexpr int PRINT_REASON_LENGTH = 240;

struct PrintOutcome {
    SHORT result;                            // NOT_PRINTED_YET, PRINT_RUNNING, or what RunLprCommand returned
    CHAR szPrinting[PRINTING_LENGTH + 1];    // while it runs: the file, the printer and the server
    CHAR szReason[PRINT_REASON_LENGTH + 1];  // lpr's own words on a failure, else empty
    BOOL noTerminal;                         // lpr's messages wanted a terminal, and none could be started
};

// A print of this kind has started; `printing` says what goes where. The
// client is repainted. Called on the worker's thread, as are the two below.
void NotePrintStarted(PrintWorker kind, PCSZ printing);
// What the command runner told of the print that has just ended: lpr's last
// line on a failure (empty if none), and whether its terminal failed to start.
void NotePrintReport(PrintWorker kind, PCSZ reason, BOOL noTerminal);
// A print of this kind has ended with what RunLprCommand returned; the
// client is repainted.
void NotePrintOutcome(PrintWorker kind, SHORT result);

// What was last noted for this kind; result NOT_PRINTED_YET before any print.
PrintOutcome LastPrintOutcome(PrintWorker kind);
