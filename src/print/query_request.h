// SPDX-License-Identifier: Apache-2.0
// The remote printer query: the selected server is asked for the state of the
// selected printer's queue, on the query worker's thread. The long state is
// asked for, since it is the one that lists the jobs one by one on every server.
#pragma once

#include "config/config_blocks.h"

// Asks `server` for the queue of `printer` and fills `rows` with the answer's
// lines (none for an empty answer), or with what went wrong in words a user
// understands. The port and
// the time limits are lpr's: LPD_PORT (else 515) and LPR_TIMEOUT. Returns when
// the server has answered or a limit has passed.
void AskForQueueState(PCSZ printer, PCSZ server, QueryOutputTable* rows);

// The query worker's work: asks for the selections' queue and hands the rows
// to the main window, which shows them. Nothing when the main window has closed.
void QueryRemotePrinter();
