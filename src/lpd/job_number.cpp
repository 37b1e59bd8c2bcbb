// SPDX-License-Identifier: Apache-2.0
// The per-user job number counter.
#include "lpd/job_number.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "lpd/unique_fd.h"

namespace lpd {
namespace {

constexpr int kJobNumbers = 1000;
constexpr const char* kCounterName = "lpr-job-number";

// A folder that may hold the counter: `base` (made when `make_base`), and
// in it the folder `name`, made with mode 0700. `base_private`: the base
// itself must be the user's own with mode 0700, as a runtime directory is.
struct CounterPlace {
    std::filesystem::path base;
    std::string name;
    bool make_base = false;
    bool base_private = false;
};

std::optional<CounterPlace> StatePlace() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return CounterPlace{state, "vantrel", true};
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* entry = getpwuid(geteuid());
        if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return std::nullopt;
        home = entry->pw_dir;
    }
    return CounterPlace{std::filesystem::path(home) / ".local" / "state", "vantrel", true};
}

// Where the counter goes when the state directory cannot be written: the
// runtime directory, else a directory of the user's own in the temporary
// directory.
std::optional<CounterPlace> RuntimePlace() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return CounterPlace{runtime, "vantrel", false, true};
    return std::nullopt;
}

std::optional<CounterPlace> TemporaryPlace() {
    const char* base = std::getenv("TMPDIR");
    return CounterPlace{base != nullptr && base[0] == '/' ? base : "/tmp", "vantrel-" + std::to_string(geteuid())};
}

// A number that differs from job to job most of the time; used to start the
// counter.
int ClockNumber() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int>((now.tv_sec + now.tv_nsec / 1000000 + getpid()) % kJobNumbers);
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why the folder or file that `info` describes is not one to keep the
// counter in ("is not a folder"); empty when it is.
std::string Unfit(const struct stat& info, bool directory) {
    if (directory ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
        return directory ? "is not a folder" : "is not a regular file";
    if (info.st_uid != geteuid()) return "belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    if (!directory && info.st_nlink != 1) return "has other names (hard links)";
    return "";
}

// Makes the directory and those above it that are missing, each for the user
// alone (0700), as the base directory rules ask of the state directory and
// its parents: the counter tells others nothing of the user's printing.
// Directories that are there already are left as they are.
bool MakePrivateDirectories(const std::filesystem::path& directory) {
    std::filesystem::path prefix;
    for (const std::filesystem::path& part : directory) {
        prefix /= part;
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The counter's folder, opened without following a link, or why not.
UniqueFd OpenCounterFolder(const CounterPlace& place, std::string& why_not) {
    if (place.make_base) MakePrivateDirectories(place.base);
    UniqueFd base(open(place.base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!base.valid() || fstat(base.get(), &info) != 0) return {};  // not there: nothing to tell
    if (place.base_private) {
        if (std::string unfit = Unfit(info, true); !unfit.empty()) {
            why_not = "it " + unfit;
            return {};
        }
        if ((info.st_mode & 077) != 0) {
            why_not = "its mode is " + ModeText(info.st_mode) + ", not 0700";
            return {};
        }
    }
    mkdirat(base.get(), place.name.c_str(), 0700);
    UniqueFd folder(openat(base.get(), place.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        if (errno == ELOOP || errno == ENOTDIR) why_not = place.name + " in it is a link, or not a folder";
        return {};
    }
    if (fstat(folder.get(), &info) != 0) return {};
    if (std::string unfit = Unfit(info, true); !unfit.empty()) {
        why_not = place.name + " in it " + unfit;
        return {};
    }
    // Earlier versions made the folder with the default mode; no one else
    // may have put anything into it, as the checks on the counter make sure.
    if ((info.st_mode & 077) != 0 && fchmod(folder.get(), 0700) != 0) {
        why_not = place.name + " in it has mode " + ModeText(info.st_mode) + ", not 0700";
        return {};
    }
    return folder;
}

// Takes the counter's lock, giving up after `wait`.
bool Lock(int fd, std::chrono::seconds wait) {
    const auto give_up = std::chrono::steady_clock::now() + wait;
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(pause);
    }
}

std::optional<int> AdvanceCounter(const CounterPlace& place, std::chrono::seconds wait, std::string& why_not) {
    UniqueFd folder = OpenCounterFolder(place, why_not);
    if (!folder.valid()) return std::nullopt;
    UniqueFd fd(openat(folder.get(), kCounterName, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!fd.valid()) {
        if (errno == ELOOP) why_not = place.name + "/" + kCounterName + " in it is a link";
        return std::nullopt;
    }
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) return std::nullopt;
    if (std::string unfit = Unfit(info, false); !unfit.empty()) {
        why_not = place.name + "/" + kCounterName + " in it " + unfit;
        return std::nullopt;
    }
    if (!Lock(fd.get(), wait)) {
        why_not = place.name + "/" + kCounterName + " in it stayed locked for " + std::to_string(wait.count()) + " s";
        return std::nullopt;
    }
    char text[16] = {};
    ssize_t got = pread(fd.get(), text, sizeof text - 1, 0);
    if (got < 0) return std::nullopt;
    char* end = nullptr;
    long last = std::strtol(text, &end, 10);
    bool have_last = got > 0 && end != text && last >= 0 && last < kJobNumbers;
    int next = have_last ? static_cast<int>((last + 1) % kJobNumbers) : ClockNumber();
    std::string stored = std::to_string(next) + "\n";
    if (pwrite(fd.get(), stored.data(), stored.size(), 0) != static_cast<ssize_t>(stored.size()) ||
        ftruncate(fd.get(), static_cast<off_t>(stored.size())) != 0)
        return std::nullopt;
    return next;  // closing the file releases the lock
}

// The last resort, with no directory to keep a counter in: a number that no
// other job of this machine's network holds, claimed by binding an abstract
// socket of that name for as long as this process lives.
int ClaimedNumber() {
    static UniqueFd claim;
    int start = ClockNumber();
    for (int i = 0; i < kJobNumbers; ++i) {
        int number = (start + i) % kJobNumbers;
        UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string name = "vantrel-lpr-job-" + std::to_string(geteuid()) + "-" + std::to_string(number);
        std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] == 0: abstract
        auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (fd.valid() && bind(fd.get(), reinterpret_cast<sockaddr*>(&address), length) == 0) {
            claim = std::move(fd);
            return number;
        }
    }
    return start;
}

}  // namespace

JobNumber NextJobNumber(std::chrono::seconds wait) {
    // Each place is looked for only when the one before failed: the temporary
    // directory's is made when it is looked for.
    JobNumber result;
    for (auto place : {StatePlace, RuntimePlace, TemporaryPlace}) {
        const std::optional<CounterPlace> found = place();
        if (!found) continue;
        std::string why_not;
        if (auto number = AdvanceCounter(*found, wait, why_not)) {
            result.number = *number;
            return result;
        }
        if (!why_not.empty())
            result.passed_over.push_back("the job counter's folder " + found->base.string() +
                                         " was passed over: " + why_not);
    }
    result.number = ClaimedNumber();
    return result;
}

}  // namespace lpd
