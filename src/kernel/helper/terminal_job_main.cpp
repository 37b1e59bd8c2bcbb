// SPDX-License-Identifier: Apache-2.0
// vantrel-terminal-job: runs a job file of Vantrel's in the terminal window
// that was opened for it (see kernel/terminal_job.h). It runs the command
// without a shell, reports its exit status to Vantrel and keeps the window
// open until the user has read the command's messages.
#include "kernel/command_internal.h"
#include "kernel/terminal_job.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

// The longest report that one write puts into the pipe whole.
constexpr std::size_t kLongestReport = PIPE_BUF;

// The command runs in Vantrel's environment, not the terminal's. Its standard
// error goes to `errorTo`.
int SpawnWithEnvironment(terminal_job::Job& job, pid_t& pid, int errorTo) {
    clearenv();
    for (std::string& entry : job.environment) putenv(entry.data());
    return SpawnProgram(job.argv, false, pid, errorTo);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "%s: runs the job files of Vantrel's terminal windows only\n", terminal_job::kHelperName);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string job = argv[1];
    const std::string directory = job.substr(0, job.rfind('/') == std::string::npos ? 0 : job.rfind('/'));
    // Vantrel holds the pipe open for as long as it waits for the job; without
    // it, or when the job was taken already, there is nothing to do.
    const int report = open((directory + "/" + terminal_job::kStatusPipe).c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    const std::string taken = directory + "/" + terminal_job::kTakenByHelper;
    if (report < 0 || rename(job.c_str(), taken.c_str()) != 0) return 0;

    std::ifstream in(taken, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    unlink(taken.c_str());
    terminal_job::Job command;
    int status = 127;
    pid_t pid = 0;
    // The command's standard error comes through a pipe to the window, so
    // that its last line can go to Vantrel as well.
    int errors[2];
    if (pipe2(errors, O_CLOEXEC) != 0) errors[0] = errors[1] = -1;
    std::string said;
    bool ran = false;
    if (!terminal_job::ReadJobFile(text, command)) {
        said = std::string("the job file ") + job + " is damaged";
    } else if (const int error = SpawnWithEnvironment(command, pid, errors[1]); error != 0) {
        said = "cannot start " + command.argv.front() + ": " + std::strerror(error);
    } else {
        ran = true;
        if (errors[1] >= 0) close(errors[1]);
        errors[1] = -1;
        if (errors[0] >= 0) said = ReadKeepingLastLine(errors[0], STDERR_FILENO);
        status = WaitForExit(pid);
    }
    for (int end : errors) {
        if (end >= 0) close(end);
    }
    if (!ran) std::fprintf(stderr, "%s: %s\n", terminal_job::kHelperName, said.c_str());
    std::string line = std::to_string(status) + "\n" + ShowableLine(said);
    line = line.substr(0, kLongestReport - 1) + "\n";
    if (write(report, line.data(), line.size()) < 0) status = status != 0 ? status : 1;
    close(report);

    if (isatty(STDIN_FILENO)) {
        std::fputs("\nPress Enter to close this window. ", stdout);
        std::fflush(stdout);
        std::string ignored;
        std::getline(std::cin, ignored);
    }
    return status;
}
