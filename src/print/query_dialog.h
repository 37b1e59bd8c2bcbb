// SPDX-License-Identifier: Apache-2.0
// Dialog 113, "Query Remote Printer Output": the rows of the query's output
// table, in row order. It is modeless, so the main window stays usable beside
// it. While it is shown, the queue is asked for again now and then (and at
// once on F5), and Delete on a job's row removes that job at the server.
#pragma once

#include "config/config_blocks.h"
#include "pm/pm.h"
#include "print/query_request.h"

// To the main window from the query worker: mp1 points at the worker's
// QueryAnswer, which the main window takes over before the send returns.
inline constexpr ULONG WM_QUERY_ANSWER = WM_USER + 3;

// How often the shown queue is asked for again, in milliseconds, unless
// VANTREL_QUERY_INTERVAL gives another number of milliseconds.
inline constexpr ULONG QUERY_REFRESH_INTERVAL = 5000;

MRESULT QUERYPRTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);

// On the main thread: takes the rows into the client's table and shows them,
// in the dialog that is open (hidden or not) or in a new one. An answer asked
// for again replaces the rows of the dialog in place, and only while the
// dialog is shown for the same queue; a removal's outcome goes to the status
// line either way.
void ShowQueryOutput(const QueryAnswer* answer);

// How the last removal of a job went, for the main window's status line;
// empty when none was asked for.
PCSZ LastJobRemoval();
