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

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "lpd/unique_fd.h"

namespace lpd {
namespace {

constexpr int kJobNumbers = 1000;

std::optional<std::filesystem::path> StateDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::filesystem::path(state) / "vantrel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* entry = getpwuid(geteuid());
        if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return std::nullopt;
        home = entry->pw_dir;
    }
    return std::filesystem::path(home) / ".local" / "state" / "vantrel";
}

// A number that differs from job to job most of the time; used to start the
// counter.
int ClockNumber() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int>((now.tv_sec + now.tv_nsec / 1000000 + getpid()) % kJobNumbers);
}

// Where the counter goes when the state directory cannot be written: the
// runtime directory, else a directory of the user's own in the temporary
// directory, which must be a real directory that only the user can reach.
std::optional<std::filesystem::path> RuntimeDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::filesystem::path(runtime) / "vantrel";
    return std::nullopt;
}

std::optional<std::filesystem::path> PrivateTemporaryDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::filesystem::path directory = std::filesystem::path(base != nullptr && base[0] == '/' ? base : "/tmp") /
                                      ("vantrel-" + std::to_string(geteuid()));
    mkdir(directory.c_str(), 0700);
    struct stat info {};
    if (lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0)
        return std::nullopt;
    return directory;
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

std::optional<int> AdvanceCounter(const std::filesystem::path& directory) {
    if (!MakePrivateDirectories(directory)) return std::nullopt;
    std::string path = (directory / "lpr-job-number").string();
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) return std::nullopt;
    while (flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return std::nullopt;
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

int NextJobNumber() {
    // Each place is looked for only when the one before failed: the temporary
    // directory's is made when it is looked for.
    for (auto place : {StateDirectory, RuntimeDirectory, PrivateTemporaryDirectory}) {
        if (auto directory = place()) {
            if (auto number = AdvanceCounter(*directory)) return *number;
        }
    }
    return ClaimedNumber();
}

}  // namespace lpd
