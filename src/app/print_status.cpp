// SPDX-License-Identifier: Apache-2.0
// The main window's client area. Everything is read afresh when it paints;
// whoever changes what it shows invalidates the client.
#include "app/print_status.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "config/file_path.h"
#include "config/options.h"
#include "print/lpr_command.h"
#include "print/print_outcome.h"
#include "resources/resource_ids.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* NONE_SELECTED = "none selected";

void Outcome(SHORT result, CHAR* text, size_t size) {
    if (result == NOT_PRINTED_YET) {
        std::snprintf(text, size, "nothing printed yet");
    } else if (result == 0) {
        std::snprintf(text, size, "queued on the server");
    } else if (result == -1) {
        std::snprintf(text, size, "failed: lpr could not be started");
    } else if (result == 1) {
        std::snprintf(text, size, "failed: the server did not take the job (lpr exit status 1)");
    } else if (result == 2) {
        std::snprintf(text, size, "failed: lpr refused its command line (exit status 2)");
    } else if (result > 128) {
        std::snprintf(text, size, "failed: lpr was ended by signal %d", result - 128);
    } else {
        std::snprintf(text, size, "failed: lpr exit status %d", result);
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
    CHAR outcome[120];
    Outcome(LastPrintOutcome(PrintWorker::FilePrint), outcome, sizeof outcome);
    std::snprintf(lines[4], size, "Last File > Print: %s", outcome);
    Outcome(LastPrintOutcome(PrintWorker::SelectPrint), outcome, sizeof outcome);
    std::snprintf(lines[5], size, "Last Print from Select file: %s", outcome);
}

void PaintPrintStatus(HWND hwnd) {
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
    if (std::strcmp(before, shown) != 0) WinSetWindowText(hwnd, shown);  // setting it asks for a paint

    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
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
        if (i == 4) top -= lineHeight / 2;
        RECTL line{rect.xLeft + margin, top - lineHeight, rect.xRight - margin, top};
        WinDrawText(hps, -1, lines[i], &line, CLR_BLACK, CLR_BACKGROUND, DT_LEFT | DT_VCENTER);
        top -= lineHeight;
    }
    WinEndPaint(hps);
}
