// SPDX-License-Identifier: Apache-2.0
// How many copies every print makes and what its job is called: set in the
// Print options dialog, kept for this run only, so that a new run always
// starts with one copy named after its file.
#pragma once

#include "kernel/basetypes.h"

inline constexpr SHORT DEFAULT_COPIES = 1;
inline constexpr SHORT MOST_COPIES = 99;
// What a job name may hold on the server, in bytes.
inline constexpr int JOB_TITLE_LENGTH = 99;

struct PrintOptions {
    SHORT copies;                           // DEFAULT_COPIES to MOST_COPIES
    CHAR szJobTitle[JOB_TITLE_LENGTH + 1];  // empty: the job is named after its file
};

// The options of this run. The main window's thread alone reads and writes
// them; a print worker gets its copy with the rest of its choices.
PrintOptions* FetchPrintOptions();

// One copy and no title: a print's command line has no option for them.
BOOL AreDefaultPrintOptions(const PrintOptions& options);
