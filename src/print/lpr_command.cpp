// SPDX-License-Identifier: Apache-2.0
// Building the lpr command line and running it.
#include "print/lpr_command.h"

#include "resources/resource_ids.h"

#include "app/state/app_state.h"
#include "config/file_path.h"
#include "config/options.h"
#include "app/state/retry_cancel_box.h"
#include "print/print_outcome.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr CHAR PLEASE_SPECIFY_THE_FILE[] = "Please specify the file to print.";

constexpr USHORT IDL_PRINT_FILE_LIST = IDL_FILES;  // the Select-file dialog's file list

// Appends to the text of a command line, which never grows past its capacity.
struct CommandText {
    CHAR sz[LPR_COMMAND_LENGTH + LPR_JOB_OPTIONS_LENGTH + 1] = "";
    size_t length = 0;

    void Append(PCSZ piece) {
        int written = std::snprintf(sz + length, sizeof sz - length, "%s", piece);
        length = std::min(sizeof sz - 1, length + static_cast<size_t>(written));
    }
};

// -# and -J, only where they differ from one copy named after the file: a
// print with the defaults has the command line it always had.
void AppendJobOptions(const LprChoices& choices, CommandText& text, CommandLine* command) {
    if (choices.copies != DEFAULT_COPIES) {
        std::string option = "-#" + std::to_string(choices.copies);
        text.Append(option.c_str());
        text.Append(" ");
        command->argv.push_back(option);
    }
    if (choices.jobTitle != nullptr && choices.jobTitle[0] != '\0') {
        std::string option = "-J" + std::string(choices.jobTitle, strnlen(choices.jobTitle, JOB_TITLE_LENGTH));
        text.Append(option.c_str());
        text.Append(" ");
        command->argv.push_back(option);
    }
}

std::string BoundedString(PCSZ text, size_t capacity) { return std::string(text, strnlen(text, capacity)); }

// Why lpr failed, from the line it ended with: "lpr: sending PATH to QUEUE on
// SERVER failed: REASON" gives REASON, since the main window shows the rest
// already. Any other line is shown as it is, without "lpr: ".
void LprReason(const std::string& line, PCSZ path, CHAR (&reason)[PRINT_REASON_LENGTH + 1]) {
    std::string said = line.starts_with("lpr: ") ? line.substr(5) : line;
    const std::string sending = std::string("sending ") + path + " to ";
    // The names of the queue and the server hold no blank, so the first
    // " failed: " after them ends what was sent where.
    const size_t failed = said.starts_with(sending) ? said.find(" failed: ", sending.size()) : std::string::npos;
    if (failed != std::string::npos) said = said.substr(failed + 9);
    std::snprintf(reason, sizeof reason, "%s", said.c_str());
}

}  // namespace

void DescribePrint(const PrintChoices& choices, CHAR (&printing)[PRINTING_LENGTH + 1]) {
    std::snprintf(printing, sizeof printing, "%.*s to %s on %s", FILE_NAME_LENGTH, choices.file.szFileName,
                  choices.szPrinter[0] ? choices.szPrinter : "the default printer",
                  choices.szServer[0] ? choices.szServer : "the default server");
}

BOOL IsFileNameMissing(PCSZ fileName) {
    CHAR c = fileName[0];
    return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r');
}

SHORT BuildLprCommand(const LprChoices& choices, CommandLine* command) {
    if (IsFileNameMissing(choices.file->szFileName)) return 0;
    CommandText text;
    command->argv.clear();
    command->argv.push_back("lpr");
    command->ownSession = !choices.noLprMessages;
    if (choices.noLprMessages) {
        text.Append("lpr -n ");
        command->argv.push_back("-n");
    } else {
        text.Append("start /c lpr ");
    }
    if (choices.unixFormat) {
        text.Append("-f ");
        command->argv.push_back("-f");
    }
    if (choices.printer[0] != '\0') {
        std::string option = "-p" + BoundedString(choices.printer, NAME_LENGTH);
        text.Append(option.c_str());
        text.Append(" ");
        command->argv.push_back(option);
    }
    if (choices.server[0] != '\0') {
        std::string option = "-s" + BoundedString(choices.server, NAME_LENGTH);
        text.Append(option.c_str());
        text.Append(" ");
        command->argv.push_back(option);
    }
    AppendJobOptions(choices, text, command);
    CHAR path[PATH_LENGTH + 1];
    ComposeFilePath(*choices.file, path);
    text.Append(path);
    command->argv.push_back(path);
    command->text = text.sz;
    return 1;
}

MRESULT CopyPrintChoices(MPARAM mp1) {
    const FileSpec* printFile = FetchPrintFileSpec();
    const ServerBlock* servers = FetchServerBlock();
    const PrinterBlock* printers = FetchPrinterBlock();
    // The main window has closed and freed its blocks: there is nothing to print.
    if (!printFile || !servers || !printers) return MRFROMSHORT(FALSE);
    auto* copy = static_cast<PrintChoices*>(PVOIDFROMMP(mp1));
    std::snprintf(copy->szPrinter, sizeof copy->szPrinter, "%.*s", NAME_LENGTH, printers->SelectedPrinter);
    std::snprintf(copy->szServer, sizeof copy->szServer, "%.*s", NAME_LENGTH, servers->SelectedServer);
    copy->file = *printFile;
    copy->options = *FetchPrintOptions();
    return MRFROMSHORT(TRUE);
}

BOOL ReadPrintChoices(PrintChoices* copied, LprChoices* choices) {
    // The menu answers from the main thread; the options are asked in this order.
    BOOL noLprMessages = IsOptionChecked(IDM_NOLPRMESSAGES);
    BOOL unixFormat = IsOptionChecked(IDM_UNIXFORMAT);
    // So do the blocks: a close handled meanwhile leaves nothing to copy, and
    // a closed window answers nothing.
    *copied = PrintChoices{};
    if (!WinSendMsg(AppState.hwndClient, WM_COPYPRINTCHOICES, MPFROMP(copied), MPVOID())) return FALSE;
    *choices = LprChoices{
        .noLprMessages = noLprMessages,
        .unixFormat = unixFormat,
        .printer = copied->szPrinter,
        .server = copied->szServer,
        .file = &copied->file,
        .copies = copied->options.copies,
        .jobTitle = copied->options.szJobTitle,
    };
    return TRUE;
}

SHORT RunBuiltLprCommand(const CommandLine& command, CHAR (&reason)[PRINT_REASON_LENGTH + 1], BOOL* noTerminal) {
    AppState.PrintBusy = 1;
    CommandReport report;
    const int status = RunCommand(command, &report);
    AppState.PrintBusy = 0;
    reason[0] = '\0';
    if (status != 0) LprReason(report.lastLine, command.argv.back().c_str(), reason);
    *noTerminal = report.noTerminal;
    return static_cast<SHORT>(status);
}

SHORT RunLprCommand(HWND window, SHORT mode) {
    PrintChoices copied;
    LprChoices choices;
    if (!ReadPrintChoices(&copied, &choices)) return LPR_NOTHING_RUN;
    CommandLine command;
    if (!BuildLprCommand(choices, &command)) {
        if (mode == 1) {
            WinPostMsg(AppState.hwndClient, WM_COMMAND, MPFROMSHORT(IDM_SELECTFILE), MPVOID());
        } else {
            AskRetryOrCancel(window, PLEASE_SPECIFY_THE_FILE, IDL_PRINT_FILE_LIST);
        }
        return LPR_NOTHING_RUN;
    }
    if (mode == 0) WinEnableWindow(WinWindowFromID(window, IDB_PRINT), FALSE);
    const PrintWorker kind = mode == 0 ? PrintWorker::SelectPrint : PrintWorker::FilePrint;
    CHAR printing[PRINTING_LENGTH + 1];
    DescribePrint(copied, printing);
    NotePrintStarted(kind, printing);
    CHAR reason[PRINT_REASON_LENGTH + 1];
    BOOL noTerminal = FALSE;
    const SHORT status = RunBuiltLprCommand(command, reason, &noTerminal);
    NotePrintReport(kind, reason, noTerminal);
    // The dialog that started the print may have been closed and opened
    // again meanwhile: the one open now opened with Print disabled.
    if (mode == 0) {
        if (HWND dialog = AppState.hwndFileDialog) WinEnableWindow(WinWindowFromID(dialog, IDB_PRINT), TRUE);
    }
    return status;
}
