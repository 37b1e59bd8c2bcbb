// SPDX-License-Identifier: Apache-2.0
// Dialog 104, Select file for printing: Enter keeps the file for File > Print;
// Print prints it at once on a worker while the dialog stays open.
#pragma once

#include "pm/pm.h"

MRESULT FSELECTMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
