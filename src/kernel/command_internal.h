// SPDX-License-Identifier: Apache-2.0
// Layer-internal: starting and waiting for programs, shared by the command
// processor and its terminal sessions.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

// Starts argv[0], looked up on PATH when it names no directory. Returns 0 and
// the process id, or the error that kept it from starting. With
// `outputToStderr` its standard output goes to our standard error; with
// `errorTo` not -1 its standard error goes there; `extraEnvironment`
// (NAME=value) is added to ours for it.
int SpawnProgram(const std::vector<std::string>& argv, bool outputToStderr, pid_t& pid, int errorTo = -1,
                 const std::vector<std::string>& extraEnvironment = {});

// Reads `fd` to its end, writing what it gives on to `copyTo` (-1: nowhere),
// and returns the last line that was not empty, as ShowableLine gives it.
std::string ReadKeepingLastLine(int fd, int copyTo);

// `line` as a window may show it on one line: a tab becomes a blank, other
// control characters a '?'; cut to a thousand bytes.
std::string ShowableLine(std::string_view line);

// The exit code, 128 + the signal's number for a program killed by a signal.
int WaitForExit(pid_t pid);

// Runs argv in `terminal` through a job file (terminal_job.h) and returns its
// exit status and the last line it wrote to its standard error (which the
// terminal shows as well); -1 when the job ran but gave no status (its window
// was closed). With `lpr` (argv runs the program's lpr) the job gets only the
// part of the environment that lpr reads. Returns false, having run nothing, when the terminal cannot
// take the job: no helper, no private directory, the terminal cannot be
// started, or it ended without running the job.
bool RunInTerminal(const std::string& terminal, const std::vector<std::string>& argv, bool lpr, int& status,
                   std::string& lastLine);
