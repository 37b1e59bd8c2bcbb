// The per-user job number counter.
#include "lpd/job_number.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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
// counter, and instead of it when it cannot be kept.
int ClockNumber() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int>((now.tv_sec + now.tv_nsec / 1000000 + getpid()) % kJobNumbers);
}

std::optional<int> AdvanceCounter(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return std::nullopt;
  std::string path = (directory / "lpr-job-number").string();
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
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

}  // namespace

int NextJobNumber() {
  if (auto directory = StateDirectory()) {
    if (auto number = AdvanceCounter(*directory)) return *number;
  }
  return ClockNumber();
}

}  // namespace lpd
