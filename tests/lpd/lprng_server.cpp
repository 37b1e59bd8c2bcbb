// SPDX-License-Identifier: Apache-2.0
// Starting and stopping LPRng's lpd for a test.
#include "lprng_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "loopback_port.h"
#include "private_network.h"

namespace lpd_test {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// LPRng is never installed on the machine for the tests: its Debian package
// is unpacked into the build tree (scripts/unpack-peer), and lpd runs from there.
const std::string kLpd = std::string(VANTREL_LPRNG_ROOT) + "/usr/sbin/lpd";
const std::string kLpq = std::string(VANTREL_LPRNG_ROOT) + "/usr/bin/lpq";
// lpd reads its configuration from /etc/lprng, a name compiled into it. In
// lpd's mount namespace /etc is a folder of the test's own that holds a link
// to each entry of the machine's /etc, and lprng, a link to the test's
// configuration.
constexpr const char* kEtc = "/etc";

int FreeLoopbackPort() {
    int fd = -1;
    int port = BindLoopbackPort(fd);
    close(fd);
    return port;
}

bool Listening(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

void GiveTo(const std::string& path, uid_t user, gid_t group, mode_t mode) {
    if (chown(path.c_str(), user, group) != 0 || chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot hand " + path + " to the lpd user");
}

// Waits for pid to end, for at most `limit`; true when it was reaped.
bool Reap(pid_t pid, std::chrono::milliseconds limit) {
    auto until = steady_clock::now() + limit;
    do {
        pid_t done = waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno == ECHILD)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (steady_clock::now() < until);
    return false;
}

// Processes whose parent is this one: lpd's helpers come back to the test when
// lpd ends, because the test is their subreaper.
std::vector<pid_t> Children() {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // Any process on the machine can end between the open and the read, and
        // the read then fails (ESRCH). ReadFile gives back what it read; an
        // istreambuf_iterator would throw, out of Stop() and so out of a destructor.
        std::string text = ReadFile(entry.path() / "stat");
        auto close_paren = text.rfind(')');
        if (close_paren == std::string::npos) continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(text.c_str() + close_paren + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
            children.push_back(std::stoi(name));
    }
    return children;
}

// In the child, in its own mount namespace: the machine's /etc stays in reach
// at `machine_etc`, a fresh /etc links to each of its entries (a symbolic link
// is copied as it is, so that a relative one still leads where it led), and
// /etc/lprng leads to `config`. Only system calls: the child of a fork.
bool ReplaceEtc(const std::string& machine_etc, const std::string& config) {
    if (mount(kEtc, machine_etc.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
        mount("tmpfs", kEtc, "tmpfs", 0, "mode=0755") != 0)
        return false;
    DIR* entries = opendir(machine_etc.c_str());
    if (entries == nullptr) return false;
    bool ok = true;
    char from[4096], to[4096], target[4096];
    for (dirent* entry; ok && (entry = readdir(entries)) != nullptr;) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, "lprng") == 0) continue;
        std::snprintf(from, sizeof from, "%s/%s", machine_etc.c_str(), name);
        std::snprintf(to, sizeof to, "%s/%s", kEtc, name);
        ssize_t length = readlink(from, target, sizeof target - 1);
        if (length >= 0) {
            target[length] = '\0';
            ok = symlink(target, to) == 0;
        } else {
            ok = symlink(from, to) == 0;
        }
    }
    closedir(entries);
    return ok && symlink(config.c_str(), "/etc/lprng") == 0;
}

void Terminate(pid_t pid) {
    kill(pid, SIGTERM);
    if (!Reap(pid, std::chrono::seconds(5))) {
        kill(pid, SIGKILL);
        Reap(pid, std::chrono::seconds(5));
    }
}

}  // namespace

bool LprngServer::Start(std::string& why_not) {
    if (geteuid() != 0) {
        why_not = "running LPRng's lpd in a private mount namespace needs root";
        return false;
    }
    if (access(kLpd.c_str(), X_OK) != 0) {
        why_not = "LPRng is not unpacked at " + kLpd + " (configuring the build unpacks it)";
        return false;
    }
    const passwd* daemon_user = getpwnam("daemon");
    const group* lp_group = getgrnam("lp");
    if (daemon_user == nullptr || lp_group == nullptr) {
        why_not = "no user 'daemon' or group 'lp' for lpd";
        return false;
    }
    uid_t user = daemon_user->pw_uid;
    gid_t group = lp_group->gr_gid;
    // The port picked for lpd is free only until lpd binds it: in a network of
    // its own, no other test or program can take it in between, nor answer the
    // connections that look for lpd.
    if (!EnterPrivateNetwork(why_not)) return false;
    // lpd needs its own host name, which a network of its own can only find in
    // /etc/hosts.
    char host[256] = {};
    addrinfo* found = nullptr;
    if (gethostname(host, sizeof host - 1) != 0 || getaddrinfo(host, nullptr, nullptr, &found) != 0) {
        why_not = std::string("lpd cannot look up this machine's name '") + host + "' (it is not in /etc/hosts)";
        return false;
    }
    freeaddrinfo(found);

    // lpd works as 'daemon' and must reach the spool through this directory.
    chmod(dir_.path().c_str(), 0755);
    std::string config = dir_ / "config";
    std::string machine_etc = dir_ / "machine-etc";
    fs::create_directories(machine_etc);
    spool_ = dir_ / "spool";
    std::string output = dir_ / "output";
    fs::create_directories(config);
    fs::create_directories(spool_);
    WriteFile(output, "");
    WriteFile(config + "/printcap", queue_ + ":sd=" + spool_ + ":lp=" + output + ":sh:mx=0\n");
    WriteFile(config + "/lpd.conf", "printcap_path=" + config + "/printcap\nlockfile=" + (dir_ / "lpd") + "\n");
    WriteFile(config + "/lpd.perms", "DEFAULT ACCEPT\n");
    WriteFile(spool_ + "/control.pr", "printing_disabled=1\n");
    GiveTo(spool_, user, group, 0700);
    GiveTo(spool_ + "/control.pr", user, group, 0600);
    GiveTo(output, user, group, 0600);

    port_ = FreeLoopbackPort();
    std::string listen = "127.0.0.1%" + std::to_string(port_);
    std::string log = dir_ / "lpd.log";
    std::vector<const char*> argv = {"lpd", "-F", "-p", listen.c_str(), "-P", "off", nullptr};

    // The child reports a failure before exec through this pipe: which step, and errno.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    pid_ = fork();
    if (pid_ == 0) {
        int failure[2] = {0, 0};
        int log_fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (unshare(CLONE_NEWNS) != 0) {
            failure[0] = 1;
        } else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   !ReplaceEtc(machine_etc, config)) {
            failure[0] = 2;
        } else {
            dup2(log_fd, STDOUT_FILENO);
            dup2(log_fd, STDERR_FILENO);
            execv(kLpd.c_str(), const_cast<char* const*>(argv.data()));
            failure[0] = 3;
        }
        failure[1] = errno;
        if (write(report[1], failure, sizeof failure) < 0) _exit(126);
        _exit(127);
    }
    close(report[1]);
    int failure[2] = {0, 0};
    ssize_t got = read(report[0], failure, sizeof failure);
    close(report[0]);
    if (got == sizeof failure) {
        Reap(pid_, std::chrono::seconds(5));
        pid_ = -1;
        std::string reason = std::strerror(failure[1]);
        if (failure[0] == 3) throw std::runtime_error("cannot start lpd: " + reason);
        why_not = (failure[0] == 1 ? "cannot make a private mount namespace: " : "cannot mount lpd's configuration: ") +
                  reason;
        return false;
    }

    auto until = steady_clock::now() + std::chrono::seconds(10);
    while (!Listening(port_)) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("lpd ended at once:\n" + Log());
        }
        if (steady_clock::now() > until) throw std::runtime_error("lpd does not listen:\n" + Log());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

LprngServer::~LprngServer() { Stop(); }

void LprngServer::Stop() {
    if (pid_ > 0) Terminate(pid_);
    pid_ = -1;
    // lpd's helpers end with it; any that linger are ended by their own ids.
    auto until = steady_clock::now() + std::chrono::seconds(10);
    for (std::vector<pid_t> left = Children(); !left.empty() && steady_clock::now() < until; left = Children()) {
        for (pid_t child : left) Terminate(child);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

std::optional<std::string> LprngServer::WaitForDataFile(int number, std::chrono::seconds limit) const {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    // The job file (hfA) is written once the whole job is in.
    std::string job_file = spool_ + "/hfA" + digits;
    std::string prefix = std::string("dfA") + digits;
    auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        if (fs::exists(job_file)) {
            for (const auto& entry : fs::directory_iterator(spool_)) {
                if (entry.path().filename().string().starts_with(prefix)) return ReadFile(entry.path().string());
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::optional<char> LprngServer::WaitForPrintFormat(int number, std::chrono::seconds limit) const {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    // lpd keeps what the control file said in the job file, its data files'
    // fields on one line: "hfdatafiles=...format=l...". It rewrites the file
    // as the job goes on, so a read may find it half written.
    auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        const std::string job = ReadFile(spool_ + "/hfA" + digits);
        const auto line = job.find("\nhfdatafiles=");
        const auto format = line == std::string::npos ? line : job.find("format=", line);
        if (format != std::string::npos && format + 7 < job.size()) return job[format + 7];
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::optional<std::string> LprngServer::WaitForAnyDataFile(std::chrono::seconds limit) const {
    auto until = steady_clock::now() + limit;
    while (steady_clock::now() < until) {
        for (const auto& entry : fs::directory_iterator(spool_)) {
            std::string name = entry.path().filename().string();
            if (name.starts_with("hfA")) return WaitForDataFile(std::stoi(name.substr(3)), std::chrono::seconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

std::vector<int> LprngServer::JobNumbers() const {
    std::vector<int> numbers;
    for (const auto& entry : fs::directory_iterator(spool_)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 6 && name.starts_with("hfA") && name.find_first_not_of("0123456789", 3) == std::string::npos)
            numbers.push_back(std::stoi(name.substr(3)));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

int LprngServer::DataFileCount() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(spool_))
        count += entry.path().filename().string().starts_with("dfA");
    return count;
}

std::string LprngServer::ListQueue() const {
    const std::string queue = queue_ + "@127.0.0.1%" + std::to_string(port_);
    const std::string config = dir_ / "config";
    const std::string machine_etc = dir_ / "machine-etc";
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        // lpq reads the configuration that lpd reads, in a private /etc made the same way.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            !ReplaceEtc(machine_etc, config)) {
            _exit(126);
        }
        execl(kLpq.c_str(), "lpq", "-l", "-P", queue.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string listing;
    char buffer[4096];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        listing.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    if (pid > 0 && !Reap(pid, std::chrono::seconds(10))) Terminate(pid);
    return listing;
}

std::string LprngServer::Log() const { return ReadFile(dir_ / "lpd.log"); }

}  // namespace lpd_test
