// Writing a file beside its target and renaming it over the target.
#include "config/replacement_file.h"

#include "kernel/dos.h"

#include <cerrno>

namespace {

// Names tried for the new file, so that one left behind by a crash does not
// block the next save.
constexpr int TEMP_NAMES = 100;

}  // namespace

BOOL OpenReplacement(PCSZ path, ReplacementFile* file) {
    // The rename would replace a file that may not be written; refuse it as
    // opening it for writing would.
    if (std::FILE* existing = std::fopen(path, "r+b")) {
        std::fclose(existing);
    } else if (errno != ENOENT) {
        return FALSE;
    }
    for (int n = 0; n < TEMP_NAMES; ++n) {
        std::snprintf(file->szTempPath, sizeof file->szTempPath, "%s.%d.tmp", path, n);
        // "x": never open a file (or a link) that is already there.
        file->stream = std::fopen(file->szTempPath, "wbx");
        if (file->stream != nullptr) return TRUE;
        if (errno != EEXIST) return FALSE;
    }
    return FALSE;
}

BOOL CommitReplacement(ReplacementFile* file, PCSZ path) {
    // On the disk before the rename, so a crash leaves the old file or the new one, whole.
    bool written = DosBufReset(file->stream) == NO_ERROR && !std::ferror(file->stream);
    written = std::fclose(file->stream) == 0 && written;
    if (written && std::rename(file->szTempPath, path) == 0) return TRUE;
    std::remove(file->szTempPath);
    return FALSE;
}

void DiscardReplacement(ReplacementFile* file) {
    std::fclose(file->stream);
    std::remove(file->szTempPath);
}
