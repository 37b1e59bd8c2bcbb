// SPDX-License-Identifier: Apache-2.0
// The worker threads that run a print (or the remote printer query) while the
// main window stays live. Each has its own queue and object window, lets that
// window do the work once, and ends.
#pragma once

#include "pm/pm.h"

enum class PrintWorker {
    FilePrint,     // File > Print: "FPRINT"
    SelectPrint,   // the Select-file dialog's Print button: "FSELECTDID_PRINT"
    QueryPrinter,  // File > Query remote printer: "FQUERYREMOTEPRINTER"
};

// Starts a worker of the kind unless one lives; on the main thread.
void StartPrintWorker(PrintWorker kind);
// From its start until its object window is gone.
BOOL IsPrintWorkerAlive(PrintWorker kind);

void PrintThread();
void SelectPrintThread();
void QueryThread();

MRESULT FPRINTOBJWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT FSELECTDID_PRINTOBJWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT FQUERYREMOTEPRINTEROBJWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
