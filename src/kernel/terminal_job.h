// A job for a terminal window. A terminal takes its command as text of its
// own and some split, join or re-parse it, so no user text may reach its
// command line: it is handed exactly one argument, the path of an executable
// job file in a private directory. The file's "#!" line names the helper (by
// a link in the same directory, so the install path may hold blanks); the rest
// is the real argument vector. The helper runs it without a shell and reports
// the exit status through a pipe in the directory. Shared by the kernel and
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
// A FIFO: the helper writes lpr's exit status into it as a decimal line.
inline constexpr const char* kStatusPipe = "status";

// The job file's text: the "#!" line, then each argument ended by a NUL byte.
std::string JobFileText(const std::string& helperLink, const std::vector<std::string>& argv);

// The argument vector of a job file's text; empty when the text is not one.
std::vector<std::string> ArgumentsOfJobFile(std::string_view text);

}  // namespace terminal_job
