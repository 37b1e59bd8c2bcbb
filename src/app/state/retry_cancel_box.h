// SPDX-License-Identifier: Apache-2.0
// The box for a problem the user can correct: Retry puts the focus on the
// field to correct, Cancel ends the dialog as its Cancel button would.
#pragma once

#include "pm/pm.h"

// Returns the button pressed.
USHORT AskRetryOrCancel(HWND dialog, PCSZ text, USHORT fieldId);
