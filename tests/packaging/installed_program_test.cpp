// SPDX-License-Identifier: Apache-2.0
// Vantrel installed into a prefix that is then moved elsewhere, run on a
// real X display with nothing of the build tree in its reach: it finds its
// help library and its own lpr from where it lies, and prints the file it
// was started with.
#include <gtest/gtest.h>

#include "lpd/fake_lpd_server.h"
#include "lpd/temp_dir.h"

// After GoogleTest: the X headers define macros that its names would meet.
#include "pm/sdl/x_session.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Keys to the X server's focus window, after giving it the focus.
bool KeysTo(unsigned long window, const std::vector<std::string>& keys) {
    if (xtest::Run({"xdotool", "windowfocus", "--sync", std::to_string(window)}).exitCode != 0) return false;
    std::vector<std::string> command{"xdotool", "key", "--delay", "100"};
    command.insert(command.end(), keys.begin(), keys.end());
    return xtest::Run(command).exitCode == 0;
}

bool IsShown(const std::string& title) {
    return xtest::Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).exitCode == 0;
}

// The program as a child process, ended by the test if it does not end
// itself. It keeps the test's environment (the display and its
// authorisation) but for what `leaveOut` names and `environment` sets.
class Program {
public:
    Program(const std::string& executable, const std::vector<std::string>& args,
            const std::vector<std::string>& leaveOut,
            const std::vector<std::pair<std::string, std::string>>& environment) {
        pid_ = fork();
        if (pid_ != 0) return;
        for (const std::string& name : leaveOut) unsetenv(name.c_str());
        for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("vantrel")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    ~Program() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code, or -1 when it did not end within the limit.
    int Wait(std::chrono::seconds limit) {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

TEST(InstalledProgram, FromAMovedPrefixFindsItsHelpAndItsLprAndPrintsTheFileItWasStartedWith) {
    lpd_test::TempDir tree;
    const std::string installed = tree / "installed";
    const std::string moved = tree / "moved";
    xtest::ToolRun install = xtest::Run({CMAKE_COMMAND, "--install", VANTREL_BUILD_DIR, "--prefix", installed});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    fs::rename(installed, moved);

    const std::string file = tree / "to print.txt";
    lpd_test::WriteFile(file, "a line for the printer\n");
    const std::string profile = tree / "system.ini";
    lpd_test::WriteFile(profile, "[PM_ControlPanel]\nLogoDisplayTime=0\n");
    lpd_test::FakeLpdServer server;

    // No HELP, no build directory on PATH; the system's lpr, if any, on it.
    Program vantrel(moved + "/bin/vantrel", {file}, {"HELP", "VANTREL_DISPLAY", "VANTREL_BIN", "VANTREL_SOURCE"},
                    {{"PATH", "/usr/bin:/bin"},
                     {"HOME", tree.path().string()},
                     {"XDG_STATE_HOME", tree / "state"},
                     {"VANTREL_SYSTEM_PROFILE", profile},
                     {"VANTREL_TERMINAL", ""},
                     {"LPD_SERVER", "127.0.0.1"},
                     {"LPD_PORT", std::to_string(server.port())},
                     {"PRINTER", "lp"}});

    // Without its help library the program would first say so in a box
    // titled "VANTREL" and show the main window only after it.
    const unsigned long main = xtest::WindowWithTitle("Vantrel 0.11");
    ASSERT_NE(main, 0ul) << "the main window";
    EXPECT_FALSE(IsShown("VANTREL")) << "no box saying that help is missing";
    ASSERT_TRUE(KeysTo(main, {"F1"}));
    // The help window carries its panel's title: the main window's panel.
    const unsigned long help = xtest::WindowWithTitle("Vantrel");
    EXPECT_NE(help, 0ul) << "the help window, from the moved prefix's library";
    if (help) {
        EXPECT_TRUE(xtest::SendCloseRequest(help));
    }

    // File > Print: "No lpr messages" is on, so lpr -n -f, queue and server
    // from the environment.
    ASSERT_TRUE(KeysTo(main, {"F10", "f", "p"}));
    ASSERT_TRUE(server.WaitForJobs(1, 20s)) << "no job reached the server: the prefix's lpr did not run";
    const lpd_test::ReceivedJob job = server.jobs().front();
    EXPECT_TRUE(job.complete);
    EXPECT_EQ(job.queue, "lp");
    EXPECT_EQ(job.data, "a line for the printer\n");
    EXPECT_NE(job.control_file.find("\nNto print.txt\n"), std::string::npos) << job.control_file;

    EXPECT_TRUE(xtest::SendCloseRequest(main));
    EXPECT_EQ(vantrel.Wait(10s), 0) << "a normal end";
}

// A user who has never set anything: the desktop's default settings,
// installed with the program, show the logo for a while and then the main
// window, with no key pressed.
TEST(InstalledProgram, AFreshUsersLogoClosesByItself) {
    lpd_test::TempDir tree;
    const std::string installed = tree / "installed";
    xtest::ToolRun install = xtest::Run({CMAKE_COMMAND, "--install", VANTREL_BUILD_DIR, "--prefix", installed});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    const std::string home = tree / "home";
    fs::create_directories(home);

    Program vantrel(
        installed + "/bin/vantrel", {},
        {"HELP", "VANTREL_DISPLAY", "VANTREL_BIN", "VANTREL_SOURCE", "VANTREL_SYSTEM_PROFILE", "XDG_CONFIG_HOME"},
        {{"PATH", "/usr/bin:/bin"}, {"HOME", home}, {"XDG_STATE_HOME", tree / "state"}});
    EXPECT_NE(xtest::WindowWithTitle("Vantrel 0.1"), 0ul) << "the logo";
    // The logo stays about two seconds; the window search gives up sooner.
    unsigned long main = 0;
    for (int tries = 0; tries < 4 && main == 0; ++tries) main = xtest::WindowWithTitle("Vantrel 0.11");
    ASSERT_NE(main, 0ul) << "the main window, after the logo has gone by itself";
    EXPECT_FALSE(IsShown("Vantrel 0.1")) << "the logo is gone";
    EXPECT_FALSE(fs::exists(home + "/.config/vantrel/system.ini")) << "the user's own settings stay unwritten";

    EXPECT_TRUE(xtest::SendCloseRequest(main));
    EXPECT_EQ(vantrel.Wait(10s), 0) << "a normal end";
}

}  // namespace
