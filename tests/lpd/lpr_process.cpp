// SPDX-License-Identifier: Apache-2.0
// Starting lpr with posix_spawn and reading what it says.
#include "lpr_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

// Starts a program with its standard streams redirected, then gathers its output and exit status.
// The constructor builds the arguments and environment, spawns the child and, for input bytes,
// starts a feeder thread. Wait drains both output pipes until they end or the limit passes, then
// reaps the child. The process id is the shared state: Wait resets it after reaping, which tells
// the destructor that there is nothing left to kill.
extern char** environ;

namespace lpd_test {
namespace {

std::vector<std::string> Environment(const LprRun& run) {
    std::map<std::string, std::optional<std::string>> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        auto equals = text.find('=');
        // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // Erased before run.env is merged, so that a value the test gives survives.
    for (const char* name : {"PRINTER", "LPD_SERVER", "LPD_PORT", "LPR_TIMEOUT"}) merged.erase(name);
    for (const auto& [name, value] : run.env) merged[name] = value;
    std::vector<std::string> result;
    for (const auto& [name, value] : merged) {
        // A nullopt has replaced the inherited value by now, so skipping it here removes the
        // variable.
        if (value) result.push_back(name + "=" + *value);
    }
    return result;
}

// The pointers borrow the strings' own storage, so texts must stay alive and unchanged until the
// spawn. The closing null ends the list, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The high-water mark of the process's resident memory since its program
// started; 0 when it cannot be read.
long PeakResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // Skips the six characters of the label; atol passes over the blanks and stops at the
        // unit.
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    }
    return 0;
}

}  // namespace

std::string LprPath() {
    const char* bin = std::getenv("VANTREL_BIN");
    if (bin == nullptr) throw std::runtime_error("VANTREL_BIN is not set; run the tests through ctest");
    return std::string(bin) + "/lpr";
}

LprProcess::LprProcess(const LprRun& run)
    : limit_(run.limit), sample_memory_(run.sample_memory), started_(std::chrono::steady_clock::now()) {
    std::vector<std::string> argv;
    if (run.as_user) {
        std::string id = std::to_string(*run.as_user);
        // setpriv replaces itself with lpr, so pid_ is still lpr's own process.
        argv = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups", LprPath()};
    } else {
        argv = {run.program.empty() ? LprPath() : run.program};
    }
    argv.insert(argv.end(), run.args.begin(), run.args.end());
    std::vector<std::string> env = Environment(run);

    int out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies dup2 makes stay open
    // there.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int input[2] = {-1, -1};
    if (run.input_bytes) {
        signal(SIGPIPE, SIG_IGN);  // lpr may stop reading early
        if (pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (run.input_bytes)
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, run.input_file.value_or("/dev/null").c_str(), O_RDONLY,
                                         0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    auto argv_pointers = Pointers(argv);
    auto env_pointers = Pointers(env);
    int status = posix_spawn(&pid_, argv_pointers[0], &actions, nullptr, argv_pointers.data(), env_pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, Wait would never read end of file.
    close(out[1]);
    close(err[1]);
    if (run.input_bytes) {
        close(input[0]);
        // A thread, because a pipe holds only so much: writing here could block while lpr itself
        // waits for its output to be read. Closing the descriptor gives lpr its end of input.
        feeder_ = std::thread([fd = input[1], bytes = *run.input_bytes] {
            for (std::size_t at = 0; at < bytes.size();) {
                ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
                if (put <= 0) break;
                at += static_cast<std::size_t>(put);
            }
            close(fd);
        });
    }
    out_fd_ = out[0];
    err_fd_ = err[0];
    if (status != 0) throw std::runtime_error(std::string("cannot start lpr: ") + std::strerror(status));
}

LprProcess::~LprProcess() {
    // Killing comes before the join: with the reader gone, a blocked write fails and the feeder
    // ends.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (feeder_.joinable()) feeder_.join();
    if (out_fd_ >= 0) close(out_fd_);
    if (err_fd_ >= 0) close(err_fd_);
}

LprOutcome LprProcess::Wait() {
    LprOutcome outcome;
    // Counted from the construction, so time spent before calling Wait uses up the limit.
    auto give_up = started_ + limit_;
    pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome.hung = true;
            kill(pid_, SIGKILL);
            break;
        }
        // When sampling, poll returns after at most 1 ms, even with 30000 left, so memory is also
        // read while lpr is silent.
        int wait = sample_memory_ ? std::min<int>(static_cast<int>(left.count()), 1) : static_cast<int>(left.count());
        if (poll(fds, 2, wait) < 0 && errno != EINTR) break;
        if (sample_memory_) outcome.max_rss_kib = std::max(outcome.max_rss_kib, PeakResidentKib(pid_));
        for (int i = 0; i < 2; ++i) {
            // A hang-up without data also goes on to read, which then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                // poll ignores negative descriptors; the destructor closes the real one through
                // its member.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {}
    pid_ = -1;
    if (feeder_.joinable()) feeder_.join();
    outcome.elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
    // A death by signal leaves exit_code at -1.
    if (!outcome.hung && WIFEXITED(status)) outcome.exit_code = WEXITSTATUS(status);
    return outcome;
}

LprOutcome RunLpr(const LprRun& run) { return LprProcess(run).Wait(); }

}  // namespace lpd_test
