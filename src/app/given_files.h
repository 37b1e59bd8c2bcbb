// SPDX-License-Identifier: Apache-2.0
// Several files given at once by the desktop: named on the command line or
// dropped on the main window together.
#pragma once

#include "pm/pm.h"

// The first of the files that can be printed becomes the file to print, and
// all of them wait for File > Print, which prints each in turn. With a
// printer and a server selected they go at once. When none can be printed,
// the first is reported as SetFileToPrint reports it, and none wait.
void TakeGivenFiles(HWND owner, ULONG cFiles, const PCSZ* apszFiles);

// How many given files wait for File > Print (0: none). They wait for as
// long as the file to print is the one they made it; on the main thread.
SHORT GivenFilesWaiting();
