// SPDX-License-Identifier: Apache-2.0
// A command in a terminal window of its own, through a job file (see
// terminal_job.h): the terminal is handed one path that no user text reaches.
#include "kernel/command_internal.h"
#include "kernel/path_names.h"
#include "kernel/program_files.h"
#include "kernel/terminal_job.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Some terminals' launchers return at once and a server opens the window
// later; a terminal that ended without an error gets this long to start the job.
constexpr auto kStartGrace = std::chrono::seconds(3);
constexpr int kPollMs = 50;
// The kernel reads at most this much of a "#!" line.
constexpr std::size_t kLongestHashBangPath = 200;

// A "#!" line ends at the first blank, so the job's directory holds none.
bool FitsAHashBangLine(const std::string& path) {
    if (path.size() > kLongestHashBangPath - 20) return false;
    for (char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '.' || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// A directory of the job's own that only the user can reach: in the user's
// runtime directory, else in /tmp. Removed with everything in it at the end.
class JobDirectory {
public:
    JobDirectory() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        for (const char* base : {runtime, "/tmp"}) {
            if (base == nullptr || base[0] != '/') continue;
            std::string pattern = JoinPath(base, "vantrel-job-XXXXXX");
            if (!FitsAHashBangLine(pattern) || mkdtemp(pattern.data()) == nullptr) continue;
            path_ = pattern;
            return;
        }
    }
    ~JobDirectory() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    JobDirectory(const JobDirectory&) = delete;
    JobDirectory& operator=(const JobDirectory&) = delete;

    bool made() const { return !path_.empty(); }
    std::string operator/(const char* name) const { return JoinPath(path_, name); }

private:
    std::string path_;
};

bool WriteExecutable(const std::string& path, const std::string& text) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    return close(fd) == 0 && done == text.size();
}

// The status the helper reports: its decimal line, or -1 without one; then
// the last line the job wrote to its standard error.
int StatusOf(const std::string& text, std::string& lastLine) {
    char* end = nullptr;
    const long status = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\n') return -1;
    const std::string rest = end + 1;
    lastLine = ShowableLine(rest.substr(0, rest.find('\n')));
    return static_cast<int>(status);
}

std::vector<std::string> Environment() {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    return entries;
}

}  // namespace

bool RunInTerminal(const std::string& terminal, const std::vector<std::string>& argv, int& status,
                   std::string& lastLine) {
    const std::string helper = OwnProgram(terminal_job::kHelperName);
    JobDirectory directory;
    if (helper.empty() || !directory.made()) return false;
    const std::string job = directory / terminal_job::kJobFile;
    const std::string statusPipe = directory / terminal_job::kStatusPipe;
    if (symlink(helper.c_str(), (directory / terminal_job::kHelperLink).c_str()) != 0 ||
        mkfifo(statusPipe.c_str(), 0600) != 0 ||
        !WriteExecutable(job, terminal_job::JobFileText(directory / terminal_job::kHelperLink, {argv, Environment()})))
        return false;
    // Open before the helper can be, so that its end (status or not) shows here.
    const int reader = open(statusPipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0) return false;

    pid_t pid = 0;
    if (SpawnProgram({terminal, "-e", job}, false, pid) != 0) {
        close(reader);
        return false;
    }
    std::optional<int> terminalStatus;
    Clock::time_point terminalEnded;
    std::string reported;
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        if (poll(&ready, 1, kPollMs) > 0) {
            char buffer[512];
            const ssize_t got = read(reader, buffer, sizeof buffer);
            if (got > 0) reported.append(buffer, static_cast<std::size_t>(got));
            if (got == 0) break;  // the helper has ended its report, or ended
            continue;
        }
        if (!terminalStatus) {
            int raw = 0;
            if (waitpid(pid, &raw, WNOHANG) == pid) {
                terminalStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
                terminalEnded = Clock::now();
            }
        }
        // A terminal that ended without taking the job leaves it to run directly;
        // the rename decides, against the helper's own, who runs it.
        if (terminalStatus && (*terminalStatus != 0 || Clock::now() - terminalEnded >= kStartGrace) &&
            rename(job.c_str(), (directory / terminal_job::kTakenDirectly).c_str()) == 0) {
            close(reader);
            return false;
        }
    }
    close(reader);
    // A terminal that runs its command in the foreground stays until the user
    // closes the window; the job is done, so no one waits here for that.
    if (!terminalStatus) std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    status = StatusOf(reported, lastLine);
    return true;
}
