// SPDX-License-Identifier: Apache-2.0
// The question a load asks when it finds the copy of the file's old content
// that a save kept while writing over the file and never removed: the save
// did not end, so the file may hold part of the new content.
#pragma once

#include "pm/pm.h"

// Asks, when the file at `path` has such a copy, whether to take it. Yes puts
// the kept content back into the file; No drops the copy and keeps the file
// as it is; Cancel leaves both and ends the owner as its Cancel button would.
// Returns 1 when the load goes on, 0 when it stops (Cancel, or the file could
// not take the kept content back, which has been reported).
SHORT OfferKeptCopy(HWND owner, PCSZ path);
