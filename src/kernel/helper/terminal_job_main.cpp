// SPDX-License-Identifier: Apache-2.0
// vantrel-terminal-job: runs a job file of Vantrel's in the terminal window
// that was opened for it (see kernel/terminal_job.h). It runs the command
// without a shell, reports its exit status to Vantrel and keeps the window
// open until the user has read the command's messages.
#include "kernel/command_internal.h"
#include "kernel/terminal_job.h"

#include <fcntl.h>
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

// The command runs in Vantrel's environment, not the terminal's.
int SpawnWithEnvironment(terminal_job::Job& job, pid_t& pid) {
    clearenv();
    for (std::string& entry : job.environment) putenv(entry.data());
    return SpawnProgram(job.argv, false, pid);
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
    if (!terminal_job::ReadJobFile(text, command)) {
        std::fprintf(stderr, "%s: the job file %s is damaged\n", terminal_job::kHelperName, job.c_str());
    } else if (const int error = SpawnWithEnvironment(command, pid); error != 0) {
        std::fprintf(stderr, "%s: cannot start %s: %s\n", terminal_job::kHelperName, command.argv.front().c_str(),
                     std::strerror(error));
    } else {
        status = WaitForExit(pid);
    }
    const std::string line = std::to_string(status) + "\n";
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
