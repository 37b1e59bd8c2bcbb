// SPDX-License-Identifier: Apache-2.0
// The main window's client area. Everything is read afresh when it paints;
// whoever changes what it shows invalidates the client.
#include "app/print_status.h"

#include "app/given_files.h"
#include "app/last_session.h"
#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "config/file_path.h"
#include "config/options.h"
#include "print/lpr_command.h"
#include "print/print_options.h"
#include "print/print_outcome.h"
#include "print/query_dialog.h"
#include "print/several_files.h"
#include "resources/resource_ids.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* NONE_SELECTED = "none selected";

constexpr const char* NO_TERMINAL = "no terminal could be started for lpr's messages; ";

// Appends `piece`, cut where the text's room ends: a long reason is cut at
// the end of its line.
void Append(CHAR* text, size_t size, PCSZ piece) {
    size_t length = std::strlen(text);
    while (*piece && length + 1 < size) text[length++] = *piece++;
    text[length] = '\0';
}

// How the print ended, in lpr's own words when it gave a reason.
void Ending(SHORT result, PCSZ reason, CHAR* text, size_t size) {
    CHAR status[48];
    if (result == FILE_SKIPPED) {
        Append(text, size, "skipped: ");
        Append(text, size, reason);
    } else if (reason[0] && result != -1 && result != 0) {
        if (result > 128) {
            std::snprintf(status, sizeof status, " (lpr was ended by signal %d)", result - 128);
        } else {
            std::snprintf(status, sizeof status, " (lpr exit status %d)", result);
        }
        Append(text, size, "failed: ");
        Append(text, size, reason);
        Append(text, size, status);
    } else if (result == 0) {
        Append(text, size, "queued on the server");
    } else if (result == -1) {
        Append(text, size, "failed: lpr could not be started");
    } else if (result == 1) {
        Append(text, size, "failed: the server did not take the job (lpr exit status 1)");
    } else if (result == 2) {
        Append(text, size, "failed: lpr refused its command line (exit status 2)");
    } else if (result > 128) {
        std::snprintf(status, sizeof status, "failed: lpr was ended by signal %d", result - 128);
        Append(text, size, status);
    } else {
        std::snprintf(status, sizeof status, "failed: lpr exit status %d", result);
        Append(text, size, status);
    }
}

constexpr const char* FAILURE_INDENT = "    ";

// Several files printed in turn: how many the server took; the files that
// failed follow on lines of their own.
void SeveralEnded(const PrintOutcome& outcome, CHAR* text, size_t size) {
    CHAR count[64];
    std::snprintf(count, sizeof count, "%d of %d files queued on the server", outcome.taken, outcome.files);
    Append(text, size, count);
    if (const int left = outcome.files - outcome.taken - outcome.failed; left > 0) {
        std::snprintf(count, sizeof count, "; %d not printed: at most %d at a time", left, SEVERAL_FILES_KEPT);
        Append(text, size, count);
    }
    if (outcome.failed > 0) Append(text, size, outcome.failed == 1 ? "; this one failed:" : "; these failed:");
}

// Each file of several that failed, and why, from line `at` on; returns the
// line after them.
int SeveralFailures(const PrintOutcome& outcome, CHAR (&lines)[STATUS_LINES][STATUS_LINE_LENGTH + 1], int at) {
    const size_t size = STATUS_LINE_LENGTH + 1;
    for (int i = 0; i < outcome.failed && i < FAILURES_KEPT; ++i, ++at) {
        Append(lines[at], size, FAILURE_INDENT);
        Append(lines[at], size, outcome.failures[i].szFileName);
        Append(lines[at], size, " ");
        Ending(outcome.failures[i].result, outcome.failures[i].szReason, lines[at], size);
    }
    if (outcome.failed > FAILURES_KEPT) {
        std::snprintf(lines[at++], size, "%sand %d more", FAILURE_INDENT, outcome.failed - FAILURES_KEPT);
    }
    return at;
}

// Given files wait for File > Print: what it will do, or what it needs first.
void Waiting(SHORT files, CHAR* text, size_t size) {
    const BOOL printer = FetchPrinterBlock()->SelectedPrinter[0] != '\0';
    const BOOL server = FetchServerBlock()->SelectedServer[0] != '\0';
    CHAR count[32];
    std::snprintf(count, sizeof count, "%d files given: ", files);
    Append(text, size, count);
    if (!printer || !server) {
        Append(text, size,
               !printer && !server ? "choose a printer and a server"
               : !printer          ? "choose a printer"
                                   : "choose a server");
        Append(text, size, ", then ");
    }
    Append(text, size, "File > Print prints them in turn");
}

void Outcome(PCSZ label, const PrintOutcome& outcome, CHAR* text, size_t size, SHORT waiting = 0) {
    text[0] = '\0';
    Append(text, size, label);
    if (waiting > 0) {
        Waiting(waiting, text, size);
    } else if (outcome.result == NOT_PRINTED_YET) {
        Append(text, size, "nothing printed yet");
    } else if (outcome.result == PRINT_RUNNING) {
        Append(text, size, "printing ");
        Append(text, size, outcome.szPrinting);
        Append(text, size, " ...");
    } else {
        // The terminal comes first: a long reason may be cut at the line's end.
        if (outcome.noTerminal) Append(text, size, NO_TERMINAL);
        if (outcome.files > 0) {
            SeveralEnded(outcome, text, size);
        } else {
            Ending(outcome.result, outcome.szReason, text, size);
        }
    }
}

const char* OnOff(USHORT item) { return IsOptionChecked(item) ? "on" : "off"; }

}  // namespace

void ComposePrintStatus(CHAR (&lines)[STATUS_LINES][STATUS_LINE_LENGTH + 1]) {
    const size_t size = STATUS_LINE_LENGTH + 1;
    for (auto& line : lines) line[0] = '\0';
    const PrinterBlock* printers = FetchPrinterBlock();
    const ServerBlock* servers = FetchServerBlock();
    const FileSpec* file = FetchPrintFileSpec();
    if (!printers || !servers || !file) return;
    std::snprintf(lines[0], size, "Printer: %s",
                  printers->SelectedPrinter[0] ? printers->SelectedPrinter : NONE_SELECTED);
    std::snprintf(lines[1], size, "Server: %s", servers->SelectedServer[0] ? servers->SelectedServer : NONE_SELECTED);
    if (IsFileNameMissing(file->szFileName)) {
        std::snprintf(lines[2], size, "File: none chosen");
    } else {
        CHAR path[PATH_LENGTH + 1];
        ComposeFilePath(*file, path);
        std::snprintf(lines[2], size, "File: %s", path);
    }
    std::snprintf(lines[3], size, "No lpr messages: %s    Unix format: %s", OnOff(IDM_NOLPRMESSAGES),
                  OnOff(IDM_UNIXFORMAT));
    // The print options are shown only while they differ from the defaults.
    const PrintOptions* options = FetchPrintOptions();
    if (options->copies != DEFAULT_COPIES) {
        CHAR copies[24];
        std::snprintf(copies, sizeof copies, "    %d copies", options->copies);
        Append(lines[3], size, copies);
    }
    if (options->szJobTitle[0] != '\0') {
        Append(lines[3], size, "    Job title: ");
        Append(lines[3], size, options->szJobTitle);
    }
    const PrintOutcome filePrint = LastPrintOutcome(PrintWorker::FilePrint);
    const SHORT waiting = GivenFilesWaiting();
    Outcome("Last File > Print: ", filePrint, lines[4], size, waiting);
    int next = 5;
    if (!waiting && filePrint.files > 0 && filePrint.result != PRINT_RUNNING)
        next = SeveralFailures(filePrint, lines, next);
    Outcome("Last Print from Select file: ", LastPrintOutcome(PrintWorker::SelectPrint), lines[next], size);
    std::snprintf(lines[next + 1], size, "%s", StartUpNote());
    // Only once a job was removed from a queue (File > Query remote printer, Delete).
    if (PCSZ removal = LastJobRemoval(); removal[0] != '\0') std::snprintf(lines[next + 2], size, "%s", removal);
}

void PaintPrintStatus(HWND hwnd) {
    // The lines are read once the paint has begun: a print that ends (on its
    // worker's thread) after that asks for the next paint, which is not lost.
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    CHAR lines[STATUS_LINES][STATUS_LINE_LENGTH + 1];
    ComposePrintStatus(lines);
    // What is shown is also the window's text, for tools that read windows.
    CHAR shown[STATUS_LINES * (STATUS_LINE_LENGTH + 1) + 1] = "";
    for (const auto& line : lines) {
        if (!line[0]) continue;
        std::strcat(shown, line);
        std::strcat(shown, "\n");
    }
    CHAR before[sizeof shown] = "";
    WinQueryWindowText(hwnd, sizeof before, before);
    if (std::strcmp(before, shown) != 0) WinSetWindowText(hwnd, shown);  // setting it asks for one more paint

    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    WinFillRect(hps, &rect, CLR_BACKGROUND);
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    const LONG lineHeight = metrics.lMaxBaselineExt + metrics.lMaxBaselineExt / 4;
    const LONG margin = metrics.lAveCharWidth;
    LONG top = rect.yTop - margin;
    for (int i = 0; i < STATUS_LINES; ++i) {
        if (!lines[i][0]) continue;
        // A gap parts what a print will use from how the prints ended.
        if (i == 4 || i == 6) top -= lineHeight / 2;
        RECTL line{rect.xLeft + margin, top - lineHeight, rect.xRight - margin, top};
        WinDrawText(hps, -1, lines[i], &line, CLR_BLACK, CLR_BACKGROUND, DT_LEFT | DT_VCENTER);
        top -= lineHeight;
    }
    WinEndPaint(hps);
}
