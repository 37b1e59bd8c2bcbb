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
#include <string_view>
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

// True when no one but the user (and root) can take the entries of the
// folder `base` away or put others in their place: it is the user's own
// with mode 0700, as a runtime directory must be, or, as /tmp is, root's or
// the user's with the sticky bit wherever others may write.
bool KeepsTheUsersEntries(const char* base, bool mustBePrivate) {
    struct stat info {};
    if (stat(base, &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (mustBePrivate) return info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    const bool othersMayWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return (info.st_uid == geteuid() || info.st_uid == 0) && (!othersMayWrite || (info.st_mode & S_ISVTX) != 0);
}

// A directory of the job's own that only the user can reach: in the user's
// runtime directory, else in /tmp, each only where no one else can swap the
// directory for one of theirs before the terminal runs its job. Removed with
// everything in it at the end.
class JobDirectory {
public:
    JobDirectory() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        for (const char* base : {runtime, "/tmp"}) {
            if (base == nullptr || base[0] != '/' || !KeepsTheUsersEntries(base, base == runtime)) continue;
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

// What of our environment the program's lpr reads, itself or through the
// system's libraries (the resolver's settings, the locale); nothing else of
// it goes into the job file, which is a file on disk, however briefly.
bool LprReads(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "PATH",        "HOME",        "USER",        "LOGNAME",  "LANG",        "LANGUAGE",
        "TMPDIR",      "PRINTER",     "LPD_SERVER",  "LPD_PORT", "LPR_TIMEOUT", "LPR_SHOW_FAILURE",
        "LOCALDOMAIN", "RES_OPTIONS", "HOSTALIASES",
    };
    for (std::string_view known : kNames) {
        if (name == known) return true;
    }
    const bool xdgFolder =
        name.starts_with("XDG_") && (name.ends_with("_DIR") || name.ends_with("_DIRS") || name.ends_with("_HOME"));
    return name.starts_with("LC_") || xdgFolder;
}

// The environment the job runs in: for the program's lpr only what it reads,
// for any other command all of ours.
std::vector<std::string> Environment(bool forLpr) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        if (!forLpr || LprReads(text.substr(0, text.find('=')))) entries.emplace_back(text);
    }
    return entries;
}

}  // namespace

bool RunInTerminal(const std::string& terminal, const std::vector<std::string>& argv, bool lpr, int& status,
                   std::string& lastLine) {
    const std::string helper = OwnProgram(terminal_job::kHelperName);
    JobDirectory directory;
    if (helper.empty() || !directory.made()) return false;
    const std::string job = directory / terminal_job::kJobFile;
    const std::string statusPipe = directory / terminal_job::kStatusPipe;
    if (symlink(helper.c_str(), (directory / terminal_job::kHelperLink).c_str()) != 0 ||
        mkfifo(statusPipe.c_str(), 0600) != 0 ||
        !WriteExecutable(job,
                         terminal_job::JobFileText(directory / terminal_job::kHelperLink, {argv, Environment(lpr)})))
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
