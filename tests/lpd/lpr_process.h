// SPDX-License-Identifier: Apache-2.0
// Runs the built lpr program as a user would, and tells what the user saw:
// the exit status, standard output and standard error.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lpd_test {

struct LprOutcome {
    int exit_code = -1;  // -1 when it did not exit on its own
    bool hung = false;   // still running at the limit, and killed
    std::string out;
    std::string err;
    std::chrono::milliseconds elapsed{0};
    // Peak resident memory of the lpr process, when it was sampled (LprRun's
    // sample_memory). The system's own figure for a child counts the memory of
    // the parent it was started from, so the sample reads lpr's VmHWM instead.
    long max_rss_kib = 0;
};

struct LprRun {
    std::string program;  // another lpr to run; empty for the one under test
    std::vector<std::string> args;
    // Set (or, with nullopt, removed) on top of a clean environment: PRINTER,
    // LPD_SERVER, LPD_PORT and LPR_TIMEOUT are removed unless given here.
    std::map<std::string, std::optional<std::string>> env;
    // Run through setpriv as this user and group, for an unprivileged lpr.
    std::optional<uid_t> as_user;
    std::chrono::seconds limit{30};
    bool sample_memory = false;
    // Standard input: this file, or these bytes through a pipe; else /dev/null.
    std::optional<std::string> input_file;
    std::optional<std::string> input_bytes;
};

// The path of the lpr program under test.
std::string LprPath();

class LprProcess {
public:
    explicit LprProcess(const LprRun& run);  // starts it
    ~LprProcess();
    LprProcess(const LprProcess&) = delete;
    LprProcess& operator=(const LprProcess&) = delete;

    // Collects its output until it exits (or kills it at the limit).
    LprOutcome Wait();

private:
    pid_t pid_ = -1;
    std::thread feeder_;  // writes input_bytes into lpr's standard input
    int out_fd_ = -1;
    int err_fd_ = -1;
    std::chrono::seconds limit_;
    bool sample_memory_ = false;
    std::chrono::steady_clock::time_point started_;
};

LprOutcome RunLpr(const LprRun& run);

}  // namespace lpd_test
