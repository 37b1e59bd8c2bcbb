// SPDX-License-Identifier: Apache-2.0
// The configuration file: the printer table, the server table and the
// servers' UNIX-format flags as masked text lines, one entry a line.
#pragma once

#include "config/config_blocks.h"
#include "pm/pm.h"
#include "resources/resource_ids.h"

#include <cstdio>

// The fields that Retry returns to: the Open dialog's file list and the Save
// dialog's file name field.
inline constexpr USHORT IDL_OPEN_FILE_LIST = IDL_FILES;
inline constexpr USHORT IDE_SAVE_FILE_NAME = IDE_FILE_NAME;

// Reads the file that ConfigOpenSpec names. Returns 1 when it was read to its
// end, 0 when it was refused (the box has been shown and answered).
// A copy of the file's old content left by a save that did not end is
// offered back first (Yes/No/Cancel).
SHORT LoadConfiguration(HWND owner);

// The same with no box for a refusal: the reason goes into `problem` (empty
// on success), so that the load at start can show it in the main window. The
// question about a kept copy is still asked.
SHORT LoadConfigurationQuietly(HWND owner, CHAR* problem, size_t size);

// Writes the file that ConfigSaveSpec names. Mode 1: File > Save, no questions;
// mode 0: the Save dialog, which asks before overwriting. Returns 1 when the
// file was written whole, 0 when the user declined or a step failed. A save
// that fails leaves the file that was there as it was.
SHORT SaveConfiguration(HWND owner, SHORT mode);

// Shows text, path and "." in one box. With a control id, Retry puts the focus
// on that control of the owner and Cancel ends the owner as its Cancel button
// would; with 0 the box has only OK. Returns 0.
SHORT ReportFileError(HWND owner, PCSZ text, PCSZ path, USHORT controlId);

// A line of text holds at most 148 characters; the buffer has room for a
// line end as well.
inline constexpr int CONFIG_LINE_LENGTH = 148;
inline constexpr int CONFIG_LINE_BUFFER = 150;

// The most that a configuration file can hold: the header and one line for
// each printer and server slot, each line at its longest with CR LF. A larger
// file is no configuration, and is not read.
inline constexpr ULONG CONFIG_FILE_LIMIT = (1 + 2 * NAME_TABLE_SLOTS) * (CONFIG_LINE_LENGTH + 2);

enum ConfigLineRead {
    CONFIG_LINE_NONE,   // the end of the file (a read error counts as the end)
    CONFIG_LINE_WHOLE,  // the line, unmasked, without its line end
    CONFIG_LINE_UNFIT,  // longer than a line may be (cut to the limit), or holding a
                        // character that no line may hold (a NUL, or one the writer refuses)
};

// Reads one line, removes its line end (CR LF or a lone LF) and unmasks it.
ConfigLineRead ReadConfigLine(CHAR (&buffer)[CONFIG_LINE_BUFFER], std::FILE* file);

// Masks the text and writes it with a CR LF line end. When it cannot, shows
// "Unable to write to file " (Retry/Cancel on the Save dialog's file name in
// mode 0, OK in mode 1) and returns 0; else 1.
SHORT WriteConfigLine(HWND owner, SHORT mode, PCSZ path, PCSZ text, std::FILE* file);
