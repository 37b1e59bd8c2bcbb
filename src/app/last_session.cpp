// SPDX-License-Identifier: Apache-2.0
// Remembering the current configuration's choices between runs, and taking
// them up again at start.
#include "app/last_session.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "config/config_file.h"
#include "config/file_path.h"
#include "config/options.h"
#include "config/remembered_file.h"
#include "kernel/dos.h"
#include "print/lpr_command.h"
#include "print/query_menu_item.h"
#include "resources/resource_ids.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr CHAR RESTORE_KEY[] = "RestoreLastConfiguration";
constexpr CHAR PRINTER_KEY[] = "SelectedPrinter";
constexpr CHAR SERVER_KEY[] = "SelectedServer";
constexpr CHAR FILE_TO_PRINT_KEY[] = "FileToPrint";
constexpr CHAR NO_LPR_MESSAGES_KEY[] = "NoLprMessages";
constexpr CHAR UNIX_FORMAT_KEY[] = "UnixFormat";

constexpr CHAR NOT_OPENED_AT_START[] = "Not opened at start: ";
constexpr CHAR NAMES_TOO_LONG[] = "its directory and its name may have at most 100 characters each: ";

bool skipRestore = false;
CHAR startUpNote[2 * PATH_LENGTH + 200] = "";

void Remember(PCSZ key, PCSZ value) {
    CHAR before[PATH_LENGTH + 1];
    WinQueryProfileString(AppState.hab, SETTINGS_APPLICATION, key, "", before, sizeof before);
    if (std::strcmp(before, value) != 0) WinWriteProfileString(AppState.hab, SETTINGS_APPLICATION, key, value);
}

// Splits a path at its last separator into a FileSpec, as the dialogs store
// one: "/" for the root, else no closing separator. FALSE when a part would
// not fit or there is no file name.
BOOL SplitPath(PCSZ path, FileSpec* fileSpec) {
    PCSZ slash = std::strrchr(path, PATH_SEPARATOR);
    if (slash == nullptr || slash[1] == '\0') return FALSE;
    size_t directoryLength = slash == path ? 1 : static_cast<size_t>(slash - path);
    if (directoryLength > DIRECTORY_LENGTH || std::strlen(slash + 1) > FILE_NAME_LENGTH) return FALSE;
    *fileSpec = FileSpec{};
    std::memcpy(fileSpec->szDirectory, path, directoryLength);
    std::strcpy(fileSpec->szFileName, slash + 1);
    return TRUE;
}

// A name as the name fields take it: 1 to 24 characters, no blank or control character.
void RestoreName(PCSZ key, CHAR (&name)[NAME_LENGTH + 1]) {
    CHAR value[PATH_LENGTH + 1];
    ULONG length = WinQueryProfileString(AppState.hab, SETTINGS_APPLICATION, key, "", value, sizeof value);
    if (length == 0 || length > NAME_LENGTH) return;
    for (ULONG i = 0; i < length; ++i) {
        if (static_cast<UCHAR>(value[i]) <= ' ' || value[i] == '\x7f') return;
    }
    std::strcpy(name, value);
}

// The file to print only while it is still a file that can be read.
void RestoreFileToPrint() {
    CHAR path[PATH_LENGTH + 1];
    if (WinQueryProfileString(AppState.hab, SETTINGS_APPLICATION, FILE_TO_PRINT_KEY, "", path, sizeof path) == 0) {
        return;
    }
    FileSpec fileSpec;
    std::FILE* file = nullptr;
    if (!SplitPath(path, &fileSpec) || IsFileNameMissing(fileSpec.szFileName) ||
        DosOpenRegularFile(path, "rb", &file) != NO_ERROR) {
        return;
    }
    std::fclose(file);
    *FetchPrintFileSpec() = fileSpec;
}

void RestoreOption(PCSZ key, USHORT item) {
    SHORT value = WinQueryProfileInt(AppState.hab, SETTINGS_APPLICATION, key, -1);
    if (value == 0 || value == 1) SetOptionCheck(item, value);
}

}  // namespace

void SkipRestoreAtStart() { skipRestore = true; }

void RestoreLastSession() {
    if (skipRestore || WinQueryProfileInt(AppState.hab, SETTINGS_APPLICATION, RESTORE_KEY, 1) == 0) return;
    CHAR path[PATH_LENGTH + 1];
    QueryRememberedConfigurationFile(path);
    if (path[0] == '\0') return;
    FileSpec* openSpec = FetchConfigOpenSpec();
    if (!SplitPath(path, openSpec)) {
        std::snprintf(startUpNote, sizeof startUpNote, "%s%s%s", NOT_OPENED_AT_START, NAMES_TOO_LONG, path);
        return;
    }
    CHAR problem[2 * PATH_LENGTH];
    if (!LoadConfigurationQuietly(AppState.hwndClient, problem, sizeof problem)) {
        *openSpec = FileSpec{};
        std::snprintf(startUpNote, sizeof startUpNote, "%s%s", NOT_OPENED_AT_START, problem);
        return;
    }
    RestoreName(PRINTER_KEY, FetchPrinterBlock()->SelectedPrinter);
    RestoreName(SERVER_KEY, FetchServerBlock()->SelectedServer);
    RestoreFileToPrint();
    RestoreOption(NO_LPR_MESSAGES_KEY, IDM_NOLPRMESSAGES);
    RestoreOption(UNIX_FORMAT_KEY, IDM_UNIXFORMAT);
    UpdateQueryMenuItem();
    WinInvalidateRect(AppState.hwndClient, nullptr, FALSE);
}

void RememberLastSession(USHORT command) {
    if (command == IDM_NEW || command == IDM_OPEN || command == IDM_SAVE || command == IDM_SAVEAS) {
        startUpNote[0] = '\0';
    }
    const FileSpec* current = FetchConfigSaveSpec();
    const PrinterBlock* printers = FetchPrinterBlock();
    const ServerBlock* servers = FetchServerBlock();
    const FileSpec* fileToPrint = FetchPrintFileSpec();
    if (!current || !printers || !servers || !fileToPrint) return;  // the window is closing
    if (current->szDirectory[0] == '\0' || current->szFileName[0] == '\0') return;
    // Only the remembered configuration's choices are kept: after File > New,
    // or a Save as that failed, the next start still finds those of the last
    // file that was opened or saved.
    CHAR remembered[PATH_LENGTH + 1], path[PATH_LENGTH + 1];
    QueryRememberedConfigurationFile(remembered);
    ComposeFilePath(*current, path);
    if (std::strcmp(remembered, path) != 0) return;

    Remember(PRINTER_KEY, printers->SelectedPrinter);
    Remember(SERVER_KEY, servers->SelectedServer);
    path[0] = '\0';
    if (!IsFileNameMissing(fileToPrint->szFileName)) ComposeFilePath(*fileToPrint, path);
    Remember(FILE_TO_PRINT_KEY, path);
    Remember(NO_LPR_MESSAGES_KEY, IsOptionChecked(IDM_NOLPRMESSAGES) ? "1" : "0");
    Remember(UNIX_FORMAT_KEY, IsOptionChecked(IDM_UNIXFORMAT) ? "1" : "0");
}

PCSZ StartUpNote() { return startUpNote; }
