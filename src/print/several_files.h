// SPDX-License-Identifier: Apache-2.0
// Several files printed one after another by the File > Print worker, each
// with its own lpr, to the printer and the server selected when the run began.
#pragma once

#include "config/config_blocks.h"

// The most files one run prints; the desktop may give more.
inline constexpr int SEVERAL_FILES_KEPT = 128;

struct SeveralFiles {
    SHORT cGiven;  // how many the desktop gave; the first SEVERAL_FILES_KEPT are kept
    SHORT cFiles;  // how many are kept
    FileSpec files[SEVERAL_FILES_KEPT];
    // The directory or the name was longer than its field: only the name's
    // start is kept, to say which file it was.
    BOOL fTooLong[SEVERAL_FILES_KEPT];
};

// The files the next File > Print prints, set on the main thread while no
// File > Print worker lives. Until then they are waiting.
void SetWaitingFiles(const SeveralFiles& files);
// No files wait any more.
void DropWaitingFiles();
// How many files were given of those that wait (0: none wait).
SHORT WaitingFiles();

// On the File > Print worker: takes the waiting files, if any, and prints
// them in turn, the main window showing which one and how each ended.
// FALSE when none were waiting.
BOOL PrintWaitingFiles();
