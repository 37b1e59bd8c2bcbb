// SPDX-License-Identifier: Apache-2.0
// Several files from the desktop, kept for the File > Print worker to print
// in turn.
#include "app/given_files.h"

#include "app/file_to_print.h"
#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "files/cut_names.h"
#include "print/print_workers.h"
#include "print/several_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The file to print that the given files made; once it changes (another
// pick, a drop, File > New) they no longer wait.
FileSpec madeFileToPrint{};

// A file as the list keeps it; one the fields would cut keeps only the start
// of its name, for the status to say which file it was.
void Keep(PCSZ given, SeveralFiles& files) {
    const int i = files.cFiles++;
    const std::filesystem::path file = FileNamedByDesktop(given);
    const std::string directory = file.parent_path().string();
    const std::string name = file.filename().string();
    files.fTooLong[i] = FileSpecWouldCut(directory.c_str(), name.c_str());
    std::snprintf(files.files[i].szDirectory, sizeof files.files[i].szDirectory, "%s",
                  files.fTooLong[i] ? "" : directory.c_str());
    std::snprintf(files.files[i].szFileName, sizeof files.files[i].szFileName, "%s", name.c_str());
}

bool CanBeFileToPrint(PCSZ given) {
    const std::filesystem::path file = FileNamedByDesktop(given);
    return IsReadableFile(file) &&
           !FileSpecWouldCut(file.parent_path().string().c_str(), file.filename().string().c_str());
}

}  // namespace

void TakeGivenFiles(HWND owner, ULONG cFiles, const PCSZ* apszFiles) {
    ULONG first = 0;
    while (first < cFiles && !CanBeFileToPrint(apszFiles[first])) ++first;
    // None can be printed: the first is refused in its box, as one file is.
    if (first == cFiles || !SetFileToPrint(owner, apszFiles[first])) {
        if (first == cFiles && cFiles > 0) SetFileToPrint(owner, apszFiles[0]);
        DropWaitingFiles();
        return;
    }
    SeveralFiles files{};
    files.cGiven = static_cast<SHORT>(std::min<ULONG>(cFiles, 32767));
    for (ULONG i = 0; i < cFiles && files.cFiles < SEVERAL_FILES_KEPT; ++i) Keep(apszFiles[i], files);
    madeFileToPrint = *FetchPrintFileSpec();
    SetWaitingFiles(files);
    const PrinterBlock* printers = FetchPrinterBlock();
    const ServerBlock* servers = FetchServerBlock();
    if (printers->SelectedPrinter[0] && servers->SelectedServer[0]) StartPrintWorker(PrintWorker::FilePrint);
    if (AppState.hwndClient) WinInvalidateRect(AppState.hwndClient, nullptr, FALSE);
}

SHORT GivenFilesWaiting() {
    const FileSpec* printFile = FetchPrintFileSpec();
    if (!printFile || std::strcmp(printFile->szDirectory, madeFileToPrint.szDirectory) != 0 ||
        std::strcmp(printFile->szFileName, madeFileToPrint.szFileName) != 0)
        return 0;
    return WaitingFiles();
}
