// SPDX-License-Identifier: Apache-2.0
// The lpr command line: built from the options, the selections and the file
// to print, and run by the command processor on a print worker thread.
#pragma once

#include "config/config_blocks.h"
#include "kernel/dos.h"
#include "print/print_options.h"
#include "print/print_outcome.h"

// The longest line the blocks allow: "start /c lpr ", "-f ", two names of 24
// characters with their prefixes and blanks, a directory of 100 characters,
// a separator and a file name of 100.
inline constexpr int LPR_COMMAND_LENGTH = 271;
// Beside it, "-#99 " and "-J" with the longest title and its blank.
inline constexpr int LPR_JOB_OPTIONS_LENGTH = 5 + 2 + JOB_TITLE_LENGTH + 1;

struct LprChoices {
    BOOL noLprMessages;  // "lpr -n " instead of "start /c lpr "
    BOOL unixFormat;     // "-f "
    PCSZ printer;        // "-pNAME ", unless empty
    PCSZ server;         // "-sNAME ", unless empty
    const FileSpec* file;
    SHORT copies = DEFAULT_COPIES;  // "-#N ", unless DEFAULT_COPIES
    PCSZ jobTitle = "";             // "-JTITLE ", unless empty
};

// What a print reads of the blocks, copied by the main window's own thread:
// the main window frees the blocks when it closes, whenever that is, so a
// worker never reads them itself.
struct PrintChoices {
    CHAR szPrinter[NAME_LENGTH + 1];
    CHAR szServer[NAME_LENGTH + 1];
    FileSpec file;
    PrintOptions options;
};
// Sent by a print worker to the main client window, mp1 the PrintChoices to fill.
inline constexpr ULONG WM_COPYPRINTCHOICES = WM_USER + 4;
// The client window's answer: TRUE when its blocks were there to copy.
MRESULT CopyPrintChoices(MPARAM mp1);

// Empty, or beginning with white space.
BOOL IsFileNameMissing(PCSZ fileName);

// Fills the command's text and, beside it, the same pieces as the argument
// vector that runs (the path of the file is one argument, whatever it holds).
// Returns 0, building nothing, when the file name is missing.
SHORT BuildLprCommand(const LprChoices& choices, CommandLine* command);

// The options and the selections as a print takes them now, asked of the
// main window's thread; `choices` points into `copied`. FALSE when the main
// window's blocks are gone.
BOOL ReadPrintChoices(PrintChoices* copied, LprChoices* choices);

// What the main window shows while the print runs: the file, the printer and
// the server ("A.TXT to PRN1 on HOST1").
void DescribePrint(const PrintChoices& choices, CHAR (&printing)[PRINTING_LENGTH + 1]);

// Runs a command line that BuildLprCommand built, with PrintBusy set
// meanwhile, and waits for its end. On a failure `reason` gets lpr's own
// words; `noTerminal` whether lpr's messages found no terminal. Returns
// lpr's exit status, or -1 when it could not be started.
SHORT RunBuiltLprCommand(const CommandLine& command, CHAR (&reason)[PRINT_REASON_LENGTH + 1], BOOL* noTerminal);

// What RunLprCommand returns when it ran no command (no file, or the main
// window's blocks are gone).
inline constexpr SHORT LPR_NOTHING_RUN = -2;

// Mode 1: File > Print; a missing file name opens the Select-file dialog.
// Mode 0: the Select-file dialog's Print button (window is that dialog); a
// missing file name asks for one, and the button is disabled while lpr runs,
// then enabled in the dialog open when lpr ends (hwndFileDialog), if any.
// Waits until the command has ended. Returns how it ended: lpr's exit status
// (0: the server took the job), -1 when it could not be started, or
// LPR_NOTHING_RUN.
SHORT RunLprCommand(HWND window, SHORT mode);
