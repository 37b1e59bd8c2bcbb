// What the main window's client area shows: the printer, the server, the
// file and the options that a print will use, and how the last print of
// each kind ended.
#pragma once

#include "print/print_outcome.h"
#include "print/print_workers.h"

// What a print uses, how the last File > Print ended, then (after several
// files) each file of it that failed and how many more did, and how the last
// print from the Select-file dialog ended.
inline constexpr int STATUS_LINES = 6 + FAILURES_KEPT + 1;
inline constexpr int STATUS_LINE_LENGTH = 240;  // "File: " and the longest path

// The lines the client shows, from the blocks and menu as they are now.
void ComposePrintStatus(CHAR (&lines)[STATUS_LINES][STATUS_LINE_LENGTH + 1]);

// WM_PAINT of the client: the background and the lines.
void PaintPrintStatus(HWND hwnd);
