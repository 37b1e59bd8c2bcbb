// SPDX-License-Identifier: Apache-2.0
// How the last print of each kind ended, as its worker left it for the main
// window's client to show.
#pragma once

#include "print/print_workers.h"

// No print of this kind has ended yet.
inline constexpr SHORT NOT_PRINTED_YET = -3;

// A print of this kind has ended with what RunLprCommand returned; the
// client is repainted. Called on the worker's thread.
void NotePrintOutcome(PrintWorker kind, SHORT result);

// What NotePrintOutcome last kept for this kind, or NOT_PRINTED_YET.
SHORT LastPrintOutcome(PrintWorker kind);
