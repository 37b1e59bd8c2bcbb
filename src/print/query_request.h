// SPDX-License-Identifier: Apache-2.0
// The remote printer query: the selected server is asked for the state of the
// selected printer's queue, on the query worker's thread. The long state is
// asked for, since it is the one that lists the jobs one by one on every server.
// The same worker asks again while the answer is shown, and removes a job
// that the user picked in the answer.
#pragma once

#include "config/config_blocks.h"

// A job number as a listing gives it (LPRng's go up to six digits).
inline constexpr int JOB_NUMBER_LENGTH = 6;
// What the status line says of a removal.
inline constexpr int REMOVAL_TEXT_LENGTH = 240;

// What the query worker hands to the main window.
struct QueryAnswer {
    QueryOutputTable rows;
    // The printer and server that were asked.
    CHAR szPrinter[NAME_LENGTH + 1];
    CHAR szServer[NAME_LENGTH + 1];
    // Asked again for the answer that is shown (not by the menu).
    BOOL refresh;
    // After a removal: how it went, for the status line; empty otherwise.
    CHAR szRemoval[REMOVAL_TEXT_LENGTH + 1];
};

// Asks `server` for the queue of `printer` and fills `rows` with the answer's
// lines (none for an empty answer), or with what went wrong in words a user
// understands. The port and
// the time limits are lpr's: LPD_PORT (else 515) and LPR_TIMEOUT. Returns when
// the server has answered or a limit has passed.
void AskForQueueState(PCSZ printer, PCSZ server, QueryOutputTable* rows);

// On the main thread. File > Query remote printer: asks for the selections'
// queue. Nothing while a query worker lives.
void StartQuery();
// Asks again for `printer` on `server`, whose answer is shown. Nothing while a
// query worker lives.
void StartQueryRefresh(PCSZ printer, PCSZ server);
// Asks `server` to remove job `job` from the queue of `printer` on behalf of
// the user, then asks for the queue again. While a query worker lives, the
// removal waits for StartPendingJobRemoval.
void StartJobRemoval(PCSZ printer, PCSZ server, PCSZ job);
// Once the query worker has ended: starts the removal that waited for it.
void StartPendingJobRemoval();

// The query worker's work: what it was started for, handed to the main
// window, which shows it. Nothing when the main window has closed.
void QueryRemotePrinter();
