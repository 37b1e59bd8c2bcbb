// The command processor: programs start without a shell, with their arguments
// exactly as given, and the wait gives their exit code.
#include "kernel/dos.h"
#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kEcho = ARGV_ECHO;

class CommandProcessor : public ::testing::Test {
protected:
    TempTree tree;
    const std::string record = tree.Path("record");

    // argv_echo finds where to write through the environment, so every run
    // here also shows that the environment reaches the program.
    void SetUp() override
    {
        setenv("ARGV_ECHO_OUT", record.c_str(), 1);
        unsetenv("VANTREL_TERMINAL");
        unsetenv("DISPLAY");
    }
};

TEST_F(CommandProcessor, AFileNameWithShellCharactersArrivesAsOneArgument)
{
    ASSERT_EQ(chdir(tree.root().c_str()), 0);
    const std::string file = tree.root() + "/my file \"q\" 'x' ; $(touch marker) `touch marker2` & | > out.txt *";
    const CommandLine command{"lpr -pPRN1 " + file, {kEcho, "-pPRN1", file}};

    EXPECT_EQ(RunCommand(command), 0);
    EXPECT_EQ(ReadEchoRecord(record), (std::vector<std::string>{kEcho, "-pPRN1", file}));
    for (const char* leftover : {"marker", "marker2", "out.txt"}) {
        EXPECT_FALSE(std::filesystem::exists(tree.Path(leftover))) << leftover << ": something ran a shell";
    }
}

TEST_F(CommandProcessor, TheResultIsTheProgramsExitCode)
{
    struct Case {
        const char* what;
        std::vector<std::string> argv;
        const char* variable;
        const char* value;
        int result;
    } cases[] = {
        {"success", {kEcho}, nullptr, nullptr, 0},
        {"exit code", {kEcho}, "ARGV_ECHO_EXIT", "3", 3},
        {"killed by SIGTERM", {kEcho}, "ARGV_ECHO_RAISE", "15", 128 + 15},
        {"no such file", {tree.Path("absent/program")}, nullptr, nullptr, -1},
        {"not on PATH", {"vantrel-no-such-program"}, nullptr, nullptr, -1},
        {"not executable", {record}, nullptr, nullptr, -1},
        {"nothing to run", {}, nullptr, nullptr, -1},
    };
    tree.File("record", "", 0644);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        if (each.variable) setenv(each.variable, each.value, 1);
        EXPECT_EQ(RunCommand(CommandLine{"", each.argv}), each.result);
        if (each.variable) unsetenv(each.variable);
    }
}

TEST_F(CommandProcessor, LprWithNoneBesideTheProgramComesFromPath)
{
    const std::string onPath = tree.Directory("bin") + "/lpr";
    std::filesystem::copy_file(kEcho, onPath);
    setenv("PATH", (tree.Path("bin") + ":" + std::getenv("PATH")).c_str(), 1);

    EXPECT_EQ(RunCommand(CommandLine{"lpr -n a.txt", {"lpr", "-n", "a.txt"}}), 0);
    EXPECT_EQ(ReadEchoRecord(record), (std::vector<std::string>{onPath, "-n", "a.txt"}));
}

// A session of its own: in the terminal when there is one, else directly with
// the program's output on our standard error.
TEST_F(CommandProcessor, ASessionOfItsOwnRunsInATerminalOrDirectly)
{
    const std::string desktopTerminals = tree.Directory("desktop");
    std::filesystem::copy_file(kEcho, desktopTerminals + "/x-terminal-emulator");
    const std::string path = std::getenv("PATH");
    const std::string file = "my file; $(x).txt";
    const std::vector<std::string> inTerminal{kEcho, "-e", kEcho, "-n", file};
    const std::vector<std::string> direct{kEcho, "-n", file};
    const std::vector<std::string> desktop{desktopTerminals + "/x-terminal-emulator", "-e", kEcho, "-n", file};

    struct Case {
        const char* what;
        std::optional<std::string> terminal;
        std::optional<std::string> display;
        std::vector<std::string> expected;
    } cases[] = {
        {"named terminal", kEcho, std::nullopt, inTerminal},
        {"named terminal, display too", kEcho, ":99", inTerminal},
        {"set and empty", "", ":99", direct},
        {"no terminal, no display", std::nullopt, std::nullopt, direct},
        {"terminal missing", tree.Path("absent/xterm"), ":99", direct},
        {"desktop terminal", std::nullopt, ":99", desktop},
    };
    setenv("PATH", (desktopTerminals + ":" + path).c_str(), 1);
    setenv("ARGV_ECHO_SAY", "lpr says hello", 1);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        std::filesystem::remove(record);
        if (each.terminal) setenv("VANTREL_TERMINAL", each.terminal->c_str(), 1);
        else unsetenv("VANTREL_TERMINAL");
        if (each.display) setenv("DISPLAY", each.display->c_str(), 1);
        else unsetenv("DISPLAY");

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int result = RunCommand(CommandLine{"start /c lpr -n " + file, {kEcho, "-n", file}, true});
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(result, 0);
        EXPECT_EQ(ReadEchoRecord(record), each.expected);
        if (each.expected == direct) {
            EXPECT_EQ(err, "lpr says hello");
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(CommandProcessor, WithoutASessionTheOutputStaysOnStandardOutput)
{
    setenv("ARGV_ECHO_SAY", "quiet", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCommand(CommandLine{"", {kEcho}}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "quiet");
}

}  // namespace
