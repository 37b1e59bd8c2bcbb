// SPDX-License-Identifier: Apache-2.0
// The file to print named by the desktop: on the command line or dropped on
// the main window.
#include "app/file_to_print.h"

#include "app/given_files.h"
#include "app/last_session.h"
#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "files/cut_names.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr const char* USAGE =
    "Usage: vantrel [--no-restore] [FILE...]\n"
    "Prints files on remote printers through their LPD servers.\n"
    "  FILE          start with FILE as the file to print; several files are\n"
    "                printed in turn to the selected printer and server\n"
    "  --no-restore  start empty, without the configuration last opened or saved\n"
    "  --help        show this text\n"
    "  --version     show the version\n";

// The files named on the command line, in order.
std::vector<std::string> commandLineFiles;

void ShowProblem(HWND owner, const std::string& text) {
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), AppState.szClassName, 0, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// The error code overload makes a missing file or a failed lookup come back as false instead of an
// exception. Directories and devices are refused before the open, which then tests the right to
// read.
bool IsReadableFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    return std::ifstream(path, std::ios::binary).is_open();
}

std::filesystem::path FileNamedByDesktop(const std::string& path) {
    std::error_code error;
    // The steps are resolved on the text alone: "/home/a/../b.txt" becomes "/home/b.txt" whether
    // or not the file exists, and symbolic links are not followed.
    std::filesystem::path file = std::filesystem::absolute(path, error).lexically_normal();
    // An empty path, or one that cannot be made absolute, is kept as given.
    if (error || path.empty()) file = path;
    return file;
}

// main calls this before the window system is set up, so everything is reported on the standard
// streams. Arguments act from left to right: the first --help, --version or unknown option ends
// the reading, whatever follows it.
int ReadCommandLine(int argc, char** argv) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // From here on each argument is a file, so "-- --help" names a file called "--help".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (!optionsEnded && argument == "--no-restore") {
            // Only sets a flag, which RestoreLastSession reads later.
            SkipRestoreAtStart();
        } else if (!optionsEnded && argument == "--version") {
            std::puts("Vantrel 0.11");
            // A lone "-" is too short to be an option and is kept as a file name.
            return 0;
        } else if (!optionsEnded && argument.size() > 1 && argument.front() == '-') {
            std::fprintf(stderr, "vantrel: unknown option %s\n%s", argv[i], USAGE);
            return 2;
        } else {
            commandLineFiles.emplace_back(argument);
        }
    }
    return COMMAND_LINE_GOES_ON;
}

void TakeCommandLineFile() {
    if (commandLineFiles.size() == 1) {
        SetFileToPrint(AppState.hwndClient, commandLineFiles.front());
    } else if (commandLineFiles.size() > 1) {
        std::vector<PCSZ> files;
        // The pointers borrow the text of commandLineFiles, which must not change until
        // TakeGivenFiles returns.
        for (const std::string& file : commandLineFiles) files.push_back(file.c_str());
        TakeGivenFiles(AppState.hwndClient, static_cast<ULONG>(files.size()), files.data());
    }
}

// All checks come before the first copy, so a refused file leaves the earlier choice as it was.
BOOL SetFileToPrint(HWND owner, const std::string& path) {
    const std::filesystem::path file = FileNamedByDesktop(path);
    if (!IsReadableFile(file)) {
        ShowProblem(owner, "Unable to read file " + file.string() + ".");
        return FALSE;
    }
    // As the directory field shows it: "/" for the root, else no closing "/".
    const std::string directory = file.parent_path().string();
    const std::string name = file.filename().string();
    // The copies below have no bound of their own and rely on this check for the length of both
    // parts.
    if (FileSpecWouldCut(directory.c_str(), name.c_str())) {
        ShowProblem(owner, "The file " + file.string() +
                               " cannot be printed: its directory and its name may have at most 100 characters each.");
        return FALSE;
    }
    FileSpec* printFile = FetchPrintFileSpec();
    // Without the block to store into, the call fails with no message box.
    if (!printFile) return FALSE;
    std::strcpy(printFile->szDirectory, directory.c_str());
    std::strcpy(printFile->szFileName, name.c_str());
    return TRUE;
}
