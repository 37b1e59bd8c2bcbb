// A file that replaces another only once it has been written whole: it is
// written beside its target and then renamed over it, so a write that fails
// leaves the old file as it was.
#pragma once

#include "config/file_path.h"

#include <cstdio>

struct ReplacementFile {
    std::FILE* stream;
    CHAR szTempPath[PATH_LENGTH + 16];
};

// Creates a new file in the target's directory. FALSE when the target exists
// but may not be written, or the directory takes no new file.
BOOL OpenReplacement(PCSZ path, ReplacementFile* file);
// Flushes and closes the new file and renames it over the target. On failure
// the new file is removed and the target left alone.
BOOL CommitReplacement(ReplacementFile* file, PCSZ path);
// Closes and removes the new file.
void DiscardReplacement(ReplacementFile* file);
