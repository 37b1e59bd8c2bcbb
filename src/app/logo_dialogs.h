// SPDX-License-Identifier: Apache-2.0
// The logo shown at start-up (dialog 101) and the About dialog (100).
#pragma once

#include "pm/pm.h"

MRESULT INITIALMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT QELABOUTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
