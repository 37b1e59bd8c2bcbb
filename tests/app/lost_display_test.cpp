// SPDX-License-Identifier: Apache-2.0
// Vantrel on an X server of the test's own that goes away under it: the
// program ends by itself, at once, with a line that says why and an exit
// status that tells a lost display from a normal end.
#include <gtest/gtest.h>

// After GoogleTest: the X headers define macros that its names would meet.
#include "pm/sdl/x_session.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Far longer than a program that notices needs, even under a sanitizer on a
// busy machine; a program that hangs or spins never gets there.
constexpr auto kEndDeadline = std::chrono::seconds(30);

// The exit status of a program whose display went away.
constexpr int kDisplayLost = 3;

// A child process with these arguments, `environment` ("NAME=value" set,
// bare "NAME" left out) and its standard error in `errPath`. It inherits the
// descriptors that are open and not close-on-exec.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            const std::string& errPath) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> kept;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool keep = true;
        for (const std::string& change : environment) {
            if (entry.compare(0, entry.find('='), change.substr(0, change.find('='))) == 0) keep = false;
        }
        if (keep) kept.push_back(entry);
    }
    for (const std::string& change : environment) {
        if (change.find('=') != std::string::npos) kept.push_back(change);
    }
    std::vector<char*> envp;
    for (std::string& e : kept) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the child to end until the deadline: its wait status, or -1
// when it is still there.
int WaitUntil(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        int status = 0;
        pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) return status;
        if (ended < 0 || Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// An X server for this test alone, on a display number it chose itself.
class PrivateXServer {
public:
    PrivateXServer() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        // Only the end that Xvfb writes to reaches it.
        if (fcntl(fds[1], F_SETFD, 0) != 0) return;
        pid_ = Spawn(
            {"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
            {}, "/dev/null");
        close(fds[1]);
        // Xvfb writes the number once it takes connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~PrivateXServer() { Stop(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }
    // Ends the server as a user's session ends it; it removes its socket and lock.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        if (WaitUntil(pid_, Clock::now() + std::chrono::seconds(10)) == -1) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The one shown window with this title on the display, waiting a while for it.
bool WindowShown(const std::string& display, const std::string& title) {
    for (auto until = Clock::now() + std::chrono::seconds(60); Clock::now() < until;) {
        xtest::ToolRun found =
            xtest::Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}, {"DISPLAY=" + display});
        if (found.exitCode == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct LostDisplayCase {
    const char* name;
    const char* logoTime;  // the profile's setting; null: none, so the logo stays
    const char* shown;     // the window on the screen when the display goes
};

void PrintTo(const LostDisplayCase& c, std::ostream* os) { *os << c.name; }

class LostDisplay : public ::testing::TestWithParam<LostDisplayCase> {};

TEST_P(LostDisplay, TheProgramEndsAtOnceWithALineThatSaysSo) {
    const LostDisplayCase& c = GetParam();
    const std::string folder = ::testing::TempDir();
    const std::string profile = folder + "/lost_display_profile.ini";
    const std::string errors = folder + "/lost_display_stderr.txt";
    {
        std::ofstream settings(profile);
        if (c.logoTime) settings << "[PM_ControlPanel]\nLogoDisplayTime=" << c.logoTime << "\n";
    }
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    pid_t program =
        Spawn({VANTREL_BIN_DIR "/vantrel"},
              {"DISPLAY=" + server.display(), "VANTREL_DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
               "VANTREL_SYSTEM_PROFILE=" + profile, "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/vantrel-bus"},
              errors);
    ASSERT_GT(program, 0);
    const bool shown = WindowShown(server.display(), c.shown);
    server.Stop();
    int status = WaitUntil(program, Clock::now() + kEndDeadline);
    if (status == -1) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    const std::string said = Read(errors);
    std::remove(errors.c_str());
    std::remove(profile.c_str());
    ASSERT_TRUE(shown) << c.shown << " never came; the program said:\n" << said;
    ASSERT_NE(status, -1) << "the program was still there " << kEndDeadline.count() << " s after its display went";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "; it said:\n" << said;
    EXPECT_EQ(WEXITSTATUS(status), kDisplayLost) << said;
    EXPECT_EQ(said, "vantrel: lost the connection to the display " + server.display() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Moments, LostDisplay,
                         ::testing::Values(LostDisplayCase{"MainWindow", "0", "Vantrel 0.11"},
                                           LostDisplayCase{"Logo", nullptr, "Vantrel 0.1"}),
                         [](const ::testing::TestParamInfo<LostDisplayCase>& info) { return info.param.name; });

}  // namespace
