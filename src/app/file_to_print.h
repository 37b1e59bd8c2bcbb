// SPDX-License-Identifier: Apache-2.0
// The file to print as the desktop names it: `vantrel FILE` (the launcher's
// %F, the file manager's Open With) and a file dropped on the main window.
#pragma once

#include "pm/pm.h"

#include <filesystem>
#include <string>

inline constexpr int COMMAND_LINE_GOES_ON = -1;

// Reads the command line `vantrel [--no-restore] [--] [FILE...]`, `--help`,
// `--version`.
// Returns COMMAND_LINE_GOES_ON to start the program (the files kept for
// TakeCommandLineFile), else the exit code after the usage text, the version
// or a wrong command line (2, with the problem on standard error).
int ReadCommandLine(int argc, char** argv);

// Once the main window is up: the command line's file, if any, becomes the
// file to print; several are taken as TakeGivenFiles takes them.
void TakeCommandLineFile();

// Stores the file at `path` in PrintFileSpec, its directory and its name, as
// the Select-file dialog's Enter stores a choice. A file that is missing or
// cannot be read, and a directory or name longer than the fields hold, are
// reported in a message box owned by `owner`, and nothing is stored. Returns
// TRUE when the file was stored.
BOOL SetFileToPrint(HWND owner, const std::string& path);

// The file that `path` names, as SetFileToPrint would store it: absolute,
// without "." and ".." steps.
std::filesystem::path FileNamedByDesktop(const std::string& path);
// A regular file that can be opened for reading.
bool IsReadableFile(const std::filesystem::path& path);
