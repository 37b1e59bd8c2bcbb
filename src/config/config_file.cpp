// SPDX-License-Identifier: Apache-2.0
// Loading and saving the configuration: the header line, then one line per
// used printer slot, then one per used server slot.
#include "config/config_file.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "config/config_lines.h"
#include "config/file_path.h"
#include "config/reset_configuration.h"
#include "kernel/dos.h"

#include <cstring>

namespace {

constexpr CHAR UNABLE_TO_OPEN_FILE[] = "Unable to open file ";
constexpr CHAR UNABLE_TO_READ_FIRST_RECORD[] = "Unable to read first record of file ";
constexpr CHAR NOT_A_VANTREL_INI_FILE[] = "Not a Vantrel INI file, ";
constexpr CHAR UNABLE_TO_WRITE_TO_FILE[] = "Unable to write to file ";
constexpr CHAR OVERWRITE_QUESTION_START[] = "File, ";
constexpr CHAR OVERWRITE_QUESTION_END[] = ", already exists.  Do you wish to overwrite (YES)?";

constexpr CHAR HEADER_WORD[] = "Vantrel ";

// Everything but the names of the configuration file itself.
constexpr SHORT ALL_BUT_FILE_NAMES[RESET_GROUPS] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// What WriteConfigLine needs besides the text.
struct LineWriter {
    HWND owner;
    SHORT mode;
    PCSZ path;
    std::FILE* file;
};

BOOL WriteLine(PCSZ text, void* context) {
    auto* writer = static_cast<LineWriter*>(context);
    return WriteConfigLine(writer->owner, writer->mode, writer->path, text, writer->file);
}

// Writes the header and every used slot; each failure has shown its box.
SHORT WriteConfiguration(HWND owner, SHORT mode, PCSZ path, std::FILE* file) {
    LineWriter writer = {owner, mode, path, file};
    return ComposeConfigLines(*FetchPrinterBlock(), *FetchServerBlock(), WriteLine, &writer) ? 1 : 0;
}

// Only a regular file is a configuration file; a FIFO or a folder counts as none.
std::FILE* OpenForReading(PCSZ path) {
    std::FILE* file = nullptr;
    DosOpenRegularFile(path, "rb", &file);
    return file;
}

bool FileExists(PCSZ path) {
    std::FILE* file = OpenForReading(path);
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

}  // namespace

SHORT WriteConfigLine(HWND owner, SHORT mode, PCSZ path, PCSZ text, std::FILE* file) {
    CHAR masked[CONFIG_LINE_BUFFER];
    int length = 0;
    if (!MaskConfigLine(text, masked, &length) || std::fwrite(masked, 1, length, file) != static_cast<size_t>(length)) {
        return ReportFileError(owner, UNABLE_TO_WRITE_TO_FILE, path, mode == 0 ? IDE_SAVE_FILE_NAME : 0);
    }
    return 1;
}

SHORT LoadConfiguration(HWND owner) {
    FileSpec* openSpec = FetchConfigOpenSpec();
    CHAR path[PATH_LENGTH + 1];
    ComposeFilePath(*openSpec, path);

    std::FILE* file = OpenForReading(path);
    if (file == nullptr) return ReportFileError(owner, UNABLE_TO_OPEN_FILE, path, IDL_OPEN_FILE_LIST);
    CHAR line[CONFIG_LINE_BUFFER];
    if (ReadConfigLine(line, file) == CONFIG_LINE_NONE) {
        std::fclose(file);
        return ReportFileError(owner, UNABLE_TO_READ_FIRST_RECORD, path, IDL_OPEN_FILE_LIST);
    }
    // The header's counts are not read: the lines that follow are what the file holds.
    if (std::strncmp(line, HEADER_WORD, std::strlen(HEADER_WORD)) != 0) {
        std::fclose(file);
        return ReportFileError(owner, NOT_A_VANTREL_INI_FILE, path, IDL_OPEN_FILE_LIST);
    }

    ResetConfiguration(AppState.hwndClient, ALL_BUT_FILE_NAMES);
    PrinterBlock* printers = FetchPrinterBlock();
    ServerBlock* servers = FetchServerBlock();
    ConfigLineRead read;
    while ((read = ReadConfigLine(line, file)) != CONFIG_LINE_NONE) {
        if (read == CONFIG_LINE_WHOLE) StoreConfigLine(line, printers, servers);
    }
    *FetchConfigSaveSpec() = *openSpec;
    std::fclose(file);
    return 1;
}

SHORT SaveConfiguration(HWND owner, SHORT mode) {
    CHAR path[PATH_LENGTH + 1];
    ComposeFilePath(*FetchConfigSaveSpec(), path);
    USHORT fieldId = mode == 0 ? IDE_SAVE_FILE_NAME : 0;

    if (mode == 0 && FileExists(path)) {
        CHAR question[sizeof OVERWRITE_QUESTION_START + PATH_LENGTH + sizeof OVERWRITE_QUESTION_END];
        std::snprintf(question, sizeof question, "%s%s%s", OVERWRITE_QUESTION_START, path, OVERWRITE_QUESTION_END);
        USHORT answer =
            WinMessageBox(HWND_DESKTOP, owner, question, AppState.szClassName, 0, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == MBID_NO) {
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(owner, IDE_SAVE_FILE_NAME));
            return 0;
        }
        if (answer == MBID_CANCEL) {
            WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPVOID());
            return 0;
        }
    }

    // The file keeps its links, owner and permissions; a failure leaves the old one whole.
    FileReplacement file;
    if (OpenReplacement(path, &file) != NO_ERROR) return ReportFileError(owner, UNABLE_TO_OPEN_FILE, path, fieldId);
    if (!WriteConfiguration(owner, mode, path, file.stream)) {
        DiscardReplacement(&file);
        return 0;
    }
    if (CommitReplacement(&file) != NO_ERROR) return ReportFileError(owner, UNABLE_TO_WRITE_TO_FILE, path, fieldId);

    // The user asked to save and then exit; the close request now finds nothing unsaved.
    if (AppState.ConfigModified == 3) WinPostMsg(AppState.hwndFrame, WM_CLOSE, MPVOID(), MPVOID());
    AppState.ConfigModified = 0;
    return 1;
}
