// SPDX-License-Identifier: Apache-2.0
// How the last print of each kind ended, or what it prints while it runs, as
// its worker left it for the main window's client to show.
#pragma once

#include "config/config_blocks.h"
#include "print/print_workers.h"

// No print of this kind has ended yet.
inline constexpr SHORT NOT_PRINTED_YET = -3;
// A print of this kind is running.
inline constexpr SHORT PRINT_RUNNING = -4;

inline constexpr int PRINTING_LENGTH = 200;  // "A.TXT to PRN1 on HOST1"
inline constexpr int PRINT_REASON_LENGTH = 240;

// A file of several printed one after another that did not reach the server.
struct PrintFailure {
    CHAR szFileName[FILE_NAME_LENGTH + 1];
    SHORT result;                            // lpr's exit status, -1, or FILE_SKIPPED
    CHAR szReason[PRINT_REASON_LENGTH + 1];  // lpr's own words, or why the file was skipped
};
// Given lpr no file: it is missing, no regular file, or its name too long.
inline constexpr SHORT FILE_SKIPPED = -5;
// The failures kept of one run of several files, each shown on a line of its own.
inline constexpr int FAILURES_KEPT = 8;

struct PrintOutcome {
    SHORT result;                            // NOT_PRINTED_YET, PRINT_RUNNING, or what RunLprCommand returned
    CHAR szPrinting[PRINTING_LENGTH + 1];    // while it runs: the file, the printer and the server
    CHAR szReason[PRINT_REASON_LENGTH + 1];  // lpr's own words on a failure, else empty
    BOOL noTerminal;                         // lpr's messages wanted a terminal, and none could be started
    // Several files printed in turn: how many, how many the server took, how
    // many failed (the first FAILURES_KEPT of them kept); 0 files for one print.
    SHORT files;
    SHORT taken;
    SHORT failed;
    PrintFailure failures[FAILURES_KEPT];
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

// Several files, printed in turn by the File > Print worker: the run begins,
// file `number` (from 1) begins (`printing` as for one print), a file ended
// with lpr's `result` (0: taken) or FILE_SKIPPED and the reason, the run ends.
void NoteFilesStarted(SHORT files);
void NoteFileStarted(SHORT number, PCSZ printing);
void NoteFileEnded(PCSZ fileName, SHORT result, PCSZ reason, BOOL noTerminal);
void NoteFilesEnded();

// What was last noted for this kind; result NOT_PRINTED_YET before any print.
PrintOutcome LastPrintOutcome(PrintWorker kind);
