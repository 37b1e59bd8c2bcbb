// SPDX-License-Identifier: Apache-2.0
// Dialog 113, "Query Remote Printer Output": the rows of the query's output
// table, in row order. It is modeless, so the main window stays usable beside it.
#pragma once

#include "config/config_blocks.h"
#include "pm/pm.h"

// To the main window from the query worker: mp1 points at the worker's rows,
// which the main window copies into its table before the send returns.
inline constexpr ULONG WM_QUERY_ANSWER = WM_USER + 3;

MRESULT QUERYPRTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);

// On the main thread: takes the rows into the client's table and shows them,
// in the dialog that is open (hidden or not) or in a new one.
void ShowQueryOutput(const QueryOutputTable* rows);
