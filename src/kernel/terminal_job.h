// SPDX-License-Identifier: Apache-2.0
// A job for a terminal window. A terminal takes its command as text of its
// own and some split, join or re-parse it, so no user text may reach its
// command line: it is handed exactly one argument, the path of an executable
// job file in a private directory. The file's "#!" line names the helper (by
// a link in the same directory, so the install path may hold blanks); the rest
// is the real argument vector and the environment, which a terminal that hands
// its window to a server of its own would not pass on. The helper runs it
// without a shell and reports the exit status and the last line of its
// standard error through a pipe in the directory. Shared by the kernel and
// the helper program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace terminal_job {

inline constexpr const char* kHelperName = "vantrel-terminal-job";
inline constexpr const char* kJobFile = "job";
inline constexpr const char* kHelperLink = "run";
// The job file is renamed to one of these by whoever runs it, so it runs once.
inline constexpr const char* kTakenByHelper = "taken";
inline constexpr const char* kTakenDirectly = "direct";
// A FIFO: the helper writes lpr's exit status into it as a decimal line,
// then the last line that lpr wrote to its standard error, in one write.
inline constexpr const char* kStatusPipe = "status";

struct Job {
    std::vector<std::string> argv;
    std::vector<std::string> environment;  // NAME=value
};

// The job file's text: the "#!" line, the number of arguments, each argument
// and then each environment entry, every one ended by a NUL byte.
std::string JobFileText(const std::string& helperLink, const Job& job);

// The job in a job file's text; false when the text is not one.
bool ReadJobFile(std::string_view text, Job& job);

}  // namespace terminal_job
