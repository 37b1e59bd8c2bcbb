// SPDX-License-Identifier: Apache-2.0
// Printing several files in turn: each gets its own lpr, one after the
// other, and a file that cannot be printed is skipped with its reason.
#include "print/several_files.h"

#include "config/file_path.h"
#include "print/lpr_command.h"
#include "print/print_outcome.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

constexpr const char* NO_SUCH_FILE = "no such file";
constexpr const char* NOT_A_REGULAR_FILE = "not a regular file";
constexpr const char* NAME_TOO_LONG = "its directory or its name is longer than 100 characters";
constexpr const char* NAME_BEGINS_BLANK = "its name begins with a blank";

// The main thread sets the files; the worker takes them. Each holds the lock.
std::mutex waitingLock;
SeveralFiles waiting{};

// The worker's own copy while it prints.
SeveralFiles printing{};

// Why a file cannot go to lpr, or nullptr. A directory or a device would
// make no job (and a pipe would keep lpr waiting), so only a regular file
// goes; one that cannot be read is lpr's to report, in its own words.
PCSZ WhySkipped(const SeveralFiles& files, int i) {
    if (files.fTooLong[i]) return NAME_TOO_LONG;
    CHAR path[PATH_LENGTH + 1];
    ComposeFilePath(files.files[i], path);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) return NO_SUCH_FILE;
    if (!std::filesystem::is_regular_file(status)) return NOT_A_REGULAR_FILE;
    return nullptr;
}

}  // namespace

void SetWaitingFiles(const SeveralFiles& files) {
    std::lock_guard lock(waitingLock);
    waiting = files;
}

void DropWaitingFiles() {
    std::lock_guard lock(waitingLock);
    waiting.cFiles = 0;
}

SHORT WaitingFiles() {
    std::lock_guard lock(waitingLock);
    return waiting.cFiles == 0 ? 0 : waiting.cGiven;
}

BOOL PrintWaitingFiles() {
    {
        std::lock_guard lock(waitingLock);
        if (waiting.cFiles == 0) return FALSE;
        printing = waiting;
        waiting.cFiles = 0;
    }
    // One printer and one server for the whole run, as they were when it began.
    PrintChoices copied;
    LprChoices choices;
    if (!ReadPrintChoices(&copied, &choices)) return TRUE;
    NoteFilesStarted(printing.cGiven);
    for (int i = 0; i < printing.cFiles; ++i) {
        const FileSpec& file = printing.files[i];
        copied.file = file;
        CHAR describe[PRINTING_LENGTH + 1];
        DescribePrint(copied, describe);
        NoteFileStarted(static_cast<SHORT>(i + 1), describe);
        if (PCSZ why = WhySkipped(printing, i)) {
            NoteFileEnded(file.szFileName, FILE_SKIPPED, why, FALSE);
            continue;
        }
        CommandLine command;
        CHAR reason[PRINT_REASON_LENGTH + 1] = "";
        BOOL noTerminal = FALSE;
        SHORT result = FILE_SKIPPED;
        if (BuildLprCommand(choices, &command)) result = RunBuiltLprCommand(command, reason, &noTerminal);
        NoteFileEnded(file.szFileName, result, result == FILE_SKIPPED ? NAME_BEGINS_BLANK : reason, noTerminal);
    }
    NoteFilesEnded();
    return TRUE;
}
