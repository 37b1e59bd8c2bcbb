// SPDX-License-Identifier: Apache-2.0
// What the main window's client area shows: the printer, the server, the
// file and the options that a print will use, how the last print of each
// kind ended, and how the last removal of a job from a queue went.
#pragma once

#include "print/print_outcome.h"
#include "print/print_workers.h"

// What a print uses, how the last File > Print ended, then (after several
// files) each file of it that failed and how many more did, how the last
// print from the Select-file dialog ended, the start's note on a file that it
// could not open, and how the last removal of a job from a queue went (the
// last two only when there is something to say).
inline constexpr int STATUS_LINES = 6 + FAILURES_KEPT + 3;
inline constexpr int STATUS_LINE_LENGTH = 480;  // the start's note on a file that it could not open

// The lines the client shows, from the blocks and menu as they are now.
void ComposePrintStatus(CHAR (&lines)[STATUS_LINES][STATUS_LINE_LENGTH + 1]);

// WM_PAINT of the client: the background and the lines.
void PaintPrintStatus(HWND hwnd);
