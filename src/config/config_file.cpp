// SPDX-License-Identifier: Apache-2.0
// Loading and saving the configuration: the header line, then one line per
// used printer slot, then one per used server slot.
#include "config/config_file.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "config/config_lines.h"
#include "config/file_path.h"
#include "config/kept_copy_question.h"
#include "config/remembered_file.h"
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
constexpr CHAR LINK_TARGET_START[] = " (a link to ";
constexpr CHAR LINK_TARGET_END[] = ")";
constexpr size_t LINK_TARGET_SIZE = 1024;

constexpr CHAR HEADER_WORD[] = "Vantrel ";
constexpr CHAR KEPT_COPY_LEFT[] = ", whose kept copy from a save that did not end waits for a choice.";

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

// A file that may not be read is there all the same; what is no file (a
// folder, a FIFO) is left to the open for writing, which refuses it.
bool FileExists(PCSZ path) {
    USHORT attributes = 0;
    return DosQFileMode(path, &attributes, 0) == NO_ERROR && !(attributes & (FILE_DIRECTORY | FILE_SYSTEM));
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

namespace {

// Where a refused load says why: in a box owned by the dialog, or, for the
// load at start, in a line of text that the main window shows.
struct LoadRefusal {
    HWND owner;
    CHAR* quietText;  // nullptr: a box
    size_t quietSize;
};

SHORT Refuse(const LoadRefusal& refusal, PCSZ text, PCSZ path) {
    if (refusal.quietText == nullptr) return ReportFileError(refusal.owner, text, path, IDL_OPEN_FILE_LIST);
    std::snprintf(refusal.quietText, refusal.quietSize, "%s%s.", text, path);
    return 0;
}

SHORT Load(const LoadRefusal& refusal) {
    FileSpec* openSpec = FetchConfigOpenSpec();
    CHAR path[PATH_LENGTH + 1];
    ComposeFilePath(*openSpec, path);

    // A save that did not end left the old content beside: the user chooses.
    if (!OfferKeptCopy(refusal.owner, path)) {
        if (refusal.quietText) std::snprintf(refusal.quietText, refusal.quietSize, "%s%s", path, KEPT_COPY_LEFT);
        return 0;
    }
    // Only a regular file, and only as much of it as a configuration can hold:
    // a file far larger (or one that grows while it is read) would hold up the
    // window while it is read to its end.
    std::FILE* file = nullptr;
    APIRET opened = DosOpenBoundedFile(path, CONFIG_FILE_LIMIT, &file);
    if (opened == ERROR_FILE_TOO_LARGE) return Refuse(refusal, NOT_A_VANTREL_INI_FILE, path);
    if (opened != NO_ERROR) return Refuse(refusal, UNABLE_TO_OPEN_FILE, path);
    CHAR line[CONFIG_LINE_BUFFER];
    if (ReadConfigLine(line, file) == CONFIG_LINE_NONE) {
        std::fclose(file);
        return Refuse(refusal, UNABLE_TO_READ_FIRST_RECORD, path);
    }
    // The header's counts are not read: the lines that follow are what the file holds.
    if (std::strncmp(line, HEADER_WORD, std::strlen(HEADER_WORD)) != 0) {
        std::fclose(file);
        return Refuse(refusal, NOT_A_VANTREL_INI_FILE, path);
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
    RememberConfigurationFile(path);
    return 1;
}

}  // namespace

SHORT LoadConfiguration(HWND owner) { return Load({owner, nullptr, 0}); }

SHORT LoadConfigurationQuietly(HWND owner, CHAR* problem, size_t size) {
    problem[0] = '\0';
    return Load({owner, problem, size});
}

SHORT SaveConfiguration(HWND owner, SHORT mode) {
    CHAR path[PATH_LENGTH + 1];
    ComposeFilePath(*FetchConfigSaveSpec(), path);
    USHORT fieldId = mode == 0 ? IDE_SAVE_FILE_NAME : 0;

    // A link that may not be followed is refused before any question; one
    // that is followed is named in the question with the file it replaces.
    CHAR target[LINK_TARGET_SIZE];
    if (QueryReplacementTarget(path, target, sizeof target) != NO_ERROR) {
        return ReportFileError(owner, UNABLE_TO_OPEN_FILE, path, fieldId);
    }
    if (mode == 0 && FileExists(path)) {
        CHAR question[sizeof OVERWRITE_QUESTION_START + PATH_LENGTH + sizeof LINK_TARGET_START + LINK_TARGET_SIZE +
                      sizeof OVERWRITE_QUESTION_END];
        if (std::strcmp(target, path) == 0) {
            std::snprintf(question, sizeof question, "%s%s%s", OVERWRITE_QUESTION_START, path, OVERWRITE_QUESTION_END);
        } else {
            std::snprintf(question, sizeof question, "%s%s%s%s%s%s", OVERWRITE_QUESTION_START, path, LINK_TARGET_START,
                          target, LINK_TARGET_END, OVERWRITE_QUESTION_END);
        }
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
    RememberConfigurationFile(path);

    // The user asked to save and then exit; the close request now finds nothing unsaved.
    if (AppState.ConfigModified == 3) WinPostMsg(AppState.hwndFrame, WM_CLOSE, MPVOID(), MPVOID());
    AppState.ConfigModified = 0;
    return 1;
}
