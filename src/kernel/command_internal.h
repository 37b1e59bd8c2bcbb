// SPDX-License-Identifier: Apache-2.0
// Layer-internal: starting and waiting for programs, shared by the command
// processor and its terminal sessions.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0], looked up on PATH when it names no directory. Returns 0 and
// the process id, or the error that kept it from starting.
int SpawnProgram(const std::vector<std::string>& argv, bool outputToStderr, pid_t& pid);

// The exit code, 128 + the signal's number for a program killed by a signal.
int WaitForExit(pid_t pid);

// Runs argv in `terminal` through a job file (terminal_job.h) and returns its
// exit status; -1 when the job ran but gave no status (its window was closed).
// Returns false, having run nothing, when the terminal cannot take the job:
// no helper, no private directory, the terminal cannot be started, or it
// ended without running the job.
bool RunInTerminal(const std::string& terminal, const std::vector<std::string>& argv, int& status);
