// Loading and saving the configuration: the header line, then one line per
// used printer slot, then one per used server slot.
#include "config/config_file.h"

#include "app/app_state.h"
#include "config/config_blocks.h"
#include "config/config_line_fields.h"
#include "config/config_mask.h"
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

void StoreLine(const CHAR* line, PrinterBlock* printers, ServerBlock* servers) {
    ConfigLineFields fields = ParseConfigLine(line);
    if (fields.kind == CONFIG_LINE_PRINTER) {
        std::strcpy(printers->PrinterTable.Entry[fields.slot], fields.entry);
    } else if (fields.kind == CONFIG_LINE_SERVER) {
        servers->ServerUnixFlags[fields.slot] = fields.unixFlag;
        std::strcpy(servers->ServerTable.Entry[fields.slot], fields.entry);
    }
}

int UsedSlots(const NameTable& table) {
    int used = 0;
    for (const auto& entry : table.Entry) used += entry[0] != '\0';
    return used;
}

// Writes the header and every used slot; each failure has shown its box.
SHORT WriteConfiguration(HWND owner, SHORT mode, PCSZ path, std::FILE* file) {
    const PrinterBlock* printers = FetchPrinterBlock();
    const ServerBlock* servers = FetchServerBlock();
    CHAR line[CONFIG_LINE_BUFFER + 16];  // room for any number the format could print
    std::snprintf(line, sizeof line, "Vantrel %d %d", UsedSlots(printers->PrinterTable),
                  UsedSlots(servers->ServerTable));
    if (!WriteConfigLine(owner, mode, path, line, file)) return 0;
    // Lines are numbered by their order, not by slot: a load makes each table contiguous.
    int number = 0;
    for (const auto& entry : printers->PrinterTable.Entry) {
        if (entry[0] == '\0') continue;
        std::snprintf(line, sizeof line, "%d printer = %.*s", number++, ENTRY_LENGTH, entry);
        if (!WriteConfigLine(owner, mode, path, line, file)) return 0;
    }
    number = 0;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        const CHAR* entry = servers->ServerTable.Entry[slot];
        if (entry[0] == '\0') continue;
        std::snprintf(line, sizeof line, "%d server = %s %.*s", number++,
                      servers->ServerUnixFlags[slot] == 1 ? "Y" : "N", ENTRY_LENGTH, entry);
        if (!WriteConfigLine(owner, mode, path, line, file)) return 0;
    }
    return 1;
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
    bool storable = true;
    for (; text[length] != '\0' && length < CONFIG_LINE_LENGTH; ++length) {
        if (!IsStorableConfigChar(text[length])) storable = false;
        masked[length] = MaskConfigChar(text[length]);
    }
    if (text[length] != '\0') storable = false;  // longer than a line may be
    masked[length++] = '\r';
    masked[length++] = '\n';
    if (!storable || std::fwrite(masked, 1, length, file) != static_cast<size_t>(length)) {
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
        if (read == CONFIG_LINE_WHOLE) StoreLine(line, printers, servers);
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
        USHORT answer = WinMessageBox(HWND_DESKTOP, owner, question, AppState.szClassName, 0,
                                      MB_YESNOCANCEL | MB_ICONEXCLAMATION);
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
