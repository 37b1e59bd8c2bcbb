// SPDX-License-Identifier: Apache-2.0
// Dialogs 102 and 103: name the configuration file to open or to save, then
// open or save it, and close only when that worked.
#pragma once

#include "pm/pm.h"

MRESULT CFGOPENMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT CFGSAVEMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);

// A name that the Save dialog refuses: empty, or beginning with white space.
// Stored after a refused attempt, it names no configuration file, so File >
// Save asks for one.
BOOL IsConfigFileNameRefused(PCSZ name);
