// SPDX-License-Identifier: Apache-2.0
// The Print options dialog (114): how many copies every print that follows
// makes, and what its job is called.
#pragma once

#include "pm/pm.h"

// "The number of copies ..." box's text: the range a count must be in.
inline constexpr const char* COPIES_OUT_OF_RANGE = "The number of copies must be from 1 to 99.";

MRESULT PRTOPTIONSMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
