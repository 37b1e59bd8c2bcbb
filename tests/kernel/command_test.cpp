// SPDX-License-Identifier: Apache-2.0
// The command processor: programs start without a shell, with their arguments
// exactly as given, and the wait gives their exit code.
#include "kernel/dos.h"
#include "kernel/kernel_test_support.h"
#include "kernel/terminal_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// argv_echo records the path read from /proc/self/exe, which has symbolic links resolved. This
// path must have the same form, or the comparisons with the record fail.
const std::string kEcho = ARGV_ECHO;

// Changes to the environment outlast a test within one process. SetUp therefore clears the
// variables that would open a terminal or alter the exit code, whether they come from an earlier
// test or from the user's desktop.
class CommandProcessor : public ::testing::Test {
protected:
    // Declared before record, whose initialiser uses it: members are initialised in the order they
    // are declared.
    TempTree tree;
    const std::string record = tree.Path("record");

    // argv_echo finds where to write through the environment, so every run
    // here also shows that the environment reaches the program.
    void SetUp() override {
        setenv("ARGV_ECHO_OUT", record.c_str(), 1);
        unsetenv("VANTREL_TERMINAL");
        unsetenv("DISPLAY");
        unsetenv("ARGV_ECHO_EXIT");
    }
};

TEST_F(CommandProcessor, AFileNameWithShellCharactersArrivesAsOneArgument) {
    // A shell would create marker, marker2 and out.txt in the current directory, so that has to be
    // the tree where the loop below looks for them.
    ASSERT_EQ(chdir(tree.root().c_str()), 0);
    const std::string file = tree.root() + "/my file \"q\" 'x' ; $(touch marker) `touch marker2` & | > out.txt *";
    // The first member is the command as text, with the file name unquoted; the second is the
    // argument list. The record can match only if the program is started from the list.
    const CommandLine command{"lpr -pPRN1 " + file, {kEcho, "-pPRN1", file}};

    EXPECT_EQ(RunCommand(command), 0);
    EXPECT_EQ(ReadEchoRecord(record), (std::vector<std::string>{kEcho, "-pPRN1", file}));
    for (const char* leftover : {"marker", "marker2", "out.txt"}) {
        EXPECT_FALSE(std::filesystem::exists(tree.Path(leftover))) << leftover << ": something ran a shell";
    }
}

TEST_F(CommandProcessor, TheResultIsTheProgramsExitCode) {
    // A death by signal gives 128 plus its number, here 128 + 15 = 143. A program that could not
    // be started gives -1, which no exit code can be, as those run from 0 to 255.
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
    // Creates the file without execute permission for the "not executable" case. Earlier cases
    // write their record into it, which leaves its mode as it is.
    tree.File("record", "", 0644);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        if (each.variable) setenv(each.variable, each.value, 1);
        EXPECT_EQ(RunCommand(CommandLine{"", each.argv}), each.result);
        // Cleared at once, or the signal asked for by one case would kill the programs of later
        // ones as well.
        if (each.variable) unsetenv(each.variable);
    }
}

TEST_F(CommandProcessor, LprWithNoneBesideTheProgramComesFromPath) {
    const std::string onPath = tree.Directory("bin") + "/lpr";
    // A copy and not a symbolic link, since argv_echo would record the link's target and the test
    // could not tell which lpr ran.
    std::filesystem::copy_file(kEcho, onPath);
    setenv("PATH", (tree.Path("bin") + ":" + std::getenv("PATH")).c_str(), 1);

    EXPECT_EQ(RunCommand(CommandLine{"lpr -n a.txt", {"lpr", "-n", "a.txt"}}), 0);
    EXPECT_EQ(ReadEchoRecord(record), (std::vector<std::string>{onPath, "-n", "a.txt"}));
}

// Stand-in terminals. Each logs the arguments it was given, one a line.
// "joining" joins its command's words into one shell line, as some terminals
// do, and runs it; "detaching" does the same later, after it has itself ended,
// and with an environment of its own, as a terminal whose launcher hands the
// window to a server; "idle" never runs
// its command; "failing" neither, and says so by its exit code.
std::string StandInTerminal(const TempTree& tree, const std::string& name) {
    // The log receives every argument, -e included. The shift then drops -e, so that "$*" holds
    // just the command.
    const std::string log = "printf '%s\\n' \"$@\" > \"$TERMINAL_LOG\"\nshift\n";
    // "$*" joins the words with spaces and the inner shell parses the result again, so spaces,
    // quotes or $( ) in them would take effect.
    const std::string run = "/bin/sh -c \"$*\" < /dev/null";
    // In "detaching", env -i empties the environment, so the job can learn ARGV_ECHO_OUT only from
    // what was saved for it. The half second makes sure the terminal has ended before the job
    // starts.
    const std::map<std::string, std::string> bodies = {
        {"joining", log + run + "\nexit 0\n"},
        {"detaching", log + "( sleep 0.5; env -i " + run + " ) > /dev/null 2>&1 &\nexit 0\n"},
        {"idle", log + "exit 0\n"},
        {"failing", log + "exit 1\n"},
    };
    // An unknown name makes at() throw instead of producing a terminal that does nothing.
    return tree.File("terminals/" + name, "#!/bin/sh\n" + bodies.at(name), 0755);
}

// A runtime directory as the system makes one: the user's own, mode 0700.
std::string RuntimeDirectory(const TempTree& tree) {
    const std::string runtime = tree.Directory("run");
    chmod(runtime.c_str(), 0700);
    return runtime;
}

// A missing file gives no lines. An argument with a line break in it would count as two, which the
// size check in the session test would catch.
std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A session of its own: in the terminal when there is one, else directly with
// the program's output on our standard error.
TEST_F(CommandProcessor, ASessionOfItsOwnRunsInATerminalOrDirectly) {
    const std::string desktopTerminals = tree.Directory("desktop");
    std::filesystem::copy_file(StandInTerminal(tree, "joining"), desktopTerminals + "/x-terminal-emulator");
    const std::string runtime = RuntimeDirectory(tree);
    const std::string terminalLog = tree.Path("terminal.log");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TERMINAL_LOG", terminalLog.c_str(), 1);
    const std::string path = std::getenv("PATH");
    const std::string file = "my file; $(x).txt";
    const std::vector<std::string> lpr{kEcho, "-n", file};

    struct Case {
        const char* what;
        std::optional<std::string> terminal;
        std::optional<std::string> display;
        bool inTerminal;
    } cases[] = {
        {"named terminal", StandInTerminal(tree, "joining"), std::nullopt, true},
        {"named terminal, display too", StandInTerminal(tree, "joining"), ":99", true},
        {"terminal that returns at once and runs the job later", StandInTerminal(tree, "detaching"), std::nullopt,
         true},
        {"set and empty", "", ":99", false},
        {"no terminal, no display", std::nullopt, std::nullopt, false},
        {"terminal missing", tree.Path("absent/xterm"), ":99", false},
        {"terminal failing without running the job", StandInTerminal(tree, "failing"), std::nullopt, false},
        {"terminal ending without running the job", StandInTerminal(tree, "idle"), std::nullopt, false},
        {"desktop terminal", std::nullopt, ":99", true},
    };
    setenv("PATH", (desktopTerminals + ":" + path).c_str(), 1);
    setenv("ARGV_ECHO_SAY", "lpr says hello", 1);
    setenv("ARGV_ECHO_EXIT", "3", 1);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        std::filesystem::remove(record);
        std::filesystem::remove(terminalLog);
        if (each.terminal)
            setenv("VANTREL_TERMINAL", each.terminal->c_str(), 1);
        else
            unsetenv("VANTREL_TERMINAL");
        if (each.display)
            setenv("DISPLAY", each.display->c_str(), 1);
        else
            unsetenv("DISPLAY");

        testing::internal::CaptureStderr();
        const int result = RunCommand(CommandLine{"start /c lpr -n " + file, lpr, true});
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(result, 3) << "the exit code is lpr's";
        EXPECT_EQ(ReadEchoRecord(record), lpr);
        EXPECT_EQ(err, each.inTerminal ? "" : "lpr says hello");
        if (each.inTerminal) {
            const std::vector<std::string> given = Lines(terminalLog);
            ASSERT_EQ(given.size(), 2u) << "the terminal gets -e and one path";
            EXPECT_EQ(given[0], "-e");
            EXPECT_TRUE(given[1].starts_with(runtime + "/vantrel-job-")) << given[1];
        }
        EXPECT_TRUE(std::filesystem::is_empty(runtime)) << "the job's directory is left behind";
    }
}

// The report tells the last line the program wrote to its standard error,
// however it ran, and whether a terminal it wanted could not be started; what
// it writes there still reaches our standard error (or the terminal's window).
TEST_F(CommandProcessor, TheReportTellsTheLastLineOfStandardErrorAndAMissingTerminal) {
    setenv("XDG_RUNTIME_DIR", RuntimeDirectory(tree).c_str(), 1);
    setenv("TERMINAL_LOG", tree.Path("terminal.log").c_str(), 1);
    const std::string complaint = "first line\nlpr: it \x1b[31mfailed\tbadly\x7f\xc2\x9b\r\n\n";
    setenv("ARGV_ECHO_COMPLAIN", complaint.c_str(), 1);
    setenv("ARGV_ECHO_EXIT", "3", 1);
    struct Case {
        const char* what;
        bool ownSession;
        std::optional<std::string> terminal;
        bool noTerminal;
    } cases[] = {
        {"directly", false, std::nullopt, false},
        {"a session of its own without a terminal", true, "", false},
        {"in a terminal, whose window is our standard error here", true, StandInTerminal(tree, "joining"), false},
        {"a terminal that cannot be started", true, tree.Path("absent/xterm"), true},
        {"a terminal that ends without running it", true, StandInTerminal(tree, "idle"), true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        if (each.terminal)
            setenv("VANTREL_TERMINAL", each.terminal->c_str(), 1);
        else
            unsetenv("VANTREL_TERMINAL");
        CommandReport report;
        report.noTerminal = !each.noTerminal;  // each run tells afresh
        testing::internal::CaptureStderr();
        const int result = RunCommand(CommandLine{"", {kEcho}, each.ownSession}, &report);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 3);
        EXPECT_EQ(report.lastLine, "lpr: it ?[31mfailed badly??");
        EXPECT_EQ(report.noTerminal, each.noTerminal);
        EXPECT_EQ(err, complaint);
    }
    // A program that could not be started tells nothing.
    CommandReport report{"left over", true};
    EXPECT_EQ(RunCommand(CommandLine{"", {tree.Path("absent/program")}}, &report), -1);
    EXPECT_EQ(report.lastLine, "");
    EXPECT_FALSE(report.noTerminal);
}

TEST(TerminalJobFile, HoldsTheArgumentsAndTheEnvironmentExactly) {
    // An empty argument, a line break, spaces and a variable with no value are what a format split
    // at lines or blanks would lose.
    const terminal_job::Job job{{"/usr/lib/vantrel/lpr", "-pPRN1", "", "a\nb c.txt"}, {"LPD_PORT=6515", "EMPTY="}};
    terminal_job::Job read;
    ASSERT_TRUE(terminal_job::ReadJobFile(terminal_job::JobFileText("/run/user/1/vantrel-job-x/run", job), read));
    EXPECT_EQ(read.argv, job.argv);
    EXPECT_EQ(read.environment, job.environment);
    const std::string text = terminal_job::JobFileText("/r", job);
    // The first line names an interpreter, so the file can be executed by its path alone.
    EXPECT_TRUE(text.starts_with("#!/r\n"));
    // The cases are no interpreter line, nothing after it, a missing last byte, a 9 followed by a
    // single item, and an x in place of the 9. The length of 9 is given because a string built
    // from the bare literal would stop at its first NUL: 5 characters of first line plus 4 bytes.
    for (const std::string& damaged :
         {std::string("no hash bang"), std::string("#!/r\n"), text.substr(0, text.size() - 1),
          std::string("#!/r\n9\0a\0", 9), std::string("#!/r\nx\0a\0", 9)}) {
        EXPECT_FALSE(terminal_job::ReadJobFile(damaged, read)) << damaged;
    }
}

// Whatever a terminal does with its command line, the file name reaches lpr
// as one argument and nothing else runs.
TEST_F(CommandProcessor, ATerminalThatReparsesItsCommandCannotSplitTheFileName) {
    ASSERT_EQ(chdir(tree.root().c_str()), 0);
    setenv("XDG_RUNTIME_DIR", RuntimeDirectory(tree).c_str(), 1);
    setenv("TERMINAL_LOG", tree.Path("terminal.log").c_str(), 1);
    setenv("VANTREL_TERMINAL", StandInTerminal(tree, "joining").c_str(), 1);
    for (const std::string name : {"x -sEVIL y.txt", "line\nbreak.txt", "$(touch marker).txt",
                                   "'q' \"d\" ; touch marker2 | & *.txt", "-e touch marker3", "tab\there.txt"}) {
        SCOPED_TRACE(name);
        const std::string file = tree.root() + "/" + name;
        const std::vector<std::string> lpr{kEcho, "-pPRN1", file};
        EXPECT_EQ(RunCommand(CommandLine{"start /c lpr -pPRN1 " + file, lpr, true}), 0);
        EXPECT_EQ(ReadEchoRecord(record), lpr);
    }
    for (const char* leftover : {"marker", "marker2", "marker3"}) {
        EXPECT_FALSE(std::filesystem::exists(tree.Path(leftover))) << leftover << ": user text reached a shell";
    }
}

// Another user who may write the runtime directory could swap the job's
// directory for one of their own before the terminal runs it, and have their
// job run as the user: the job goes where they cannot reach instead.
TEST_F(CommandProcessor, TheTerminalsJobGoesOnlyWhereNoOtherUserCanSwapIt) {
    setenv("TERMINAL_LOG", tree.Path("terminal.log").c_str(), 1);
    setenv("VANTREL_TERMINAL", StandInTerminal(tree, "joining").c_str(), 1);
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
    };
    for (const Case& each :
         {Case{"every user may write it", 0777, geteuid()}, Case{"it belongs to another user", 0700, 65534}}) {
        SCOPED_TRACE(each.what);
        if (each.owner != geteuid() && geteuid() != 0) {
            std::cout << "skipped (making a folder of another user needs root): " << each.what << "\n";
            continue;
        }
        const std::string runtime = tree.Directory("shared-run");
        chmod(runtime.c_str(), each.mode);
        ASSERT_EQ(chown(runtime.c_str(), each.owner, static_cast<gid_t>(-1)), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::filesystem::remove(record);

        EXPECT_EQ(RunCommand(CommandLine{"start /c lpr a.txt", {kEcho, "a.txt"}, true}), 0);
        EXPECT_EQ(ReadEchoRecord(record), (std::vector<std::string>{kEcho, "a.txt"})) << "the job did not run";
        const std::vector<std::string> given = Lines(tree.Path("terminal.log"));
        ASSERT_EQ(given.size(), 2u);
        EXPECT_FALSE(given[1].starts_with(runtime)) << given[1];
        EXPECT_TRUE(given[1].starts_with("/tmp/vantrel-job-")) << given[1];
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(given[1]).parent_path()))
            << "the job's directory is left behind";
        EXPECT_TRUE(std::filesystem::is_empty(runtime));
        std::filesystem::remove_all(runtime);
    }
}

// The job file is a file on disk: it holds only what lpr reads of the
// environment, and it is gone once the terminal's helper has read it.
TEST_F(CommandProcessor, LprInATerminalGetsOnlyWhatItReadsOfTheEnvironment) {
    const std::string runtime = RuntimeDirectory(tree);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("TERMINAL_LOG", tree.Path("terminal.log").c_str(), 1);
    setenv("VANTREL_TERMINAL", StandInTerminal(tree, "joining").c_str(), 1);
    // lpr, the one on PATH here, tells what it got and what its job's directory holds.
    tree.File("bin/lpr",
              "#!/bin/sh\nenv > \"$HOME/lpr.env\"\nls -A \"$XDG_RUNTIME_DIR\"/vantrel-job-* > \"$HOME/job-folder\"\n",
              0755);
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    const std::string path = std::getenv("PATH");
    setenv("HOME", tree.root().c_str(), 1);
    setenv("PATH", (tree.Path("bin") + ":" + path).c_str(), 1);
    setenv("LPD_PORT", "6515", 1);
    setenv("LC_PAPER", "en_GB.UTF-8", 1);
    setenv("VANTREL_TEST_TOKEN", "s3cret", 1);

    const int result = RunCommand(CommandLine{"start /c lpr -pPRN1 a.txt", {"lpr", "-pPRN1", "a.txt"}, true});
    setenv("HOME", home.c_str(), 1);
    setenv("PATH", path.c_str(), 1);
    unsetenv("LPD_PORT");
    unsetenv("LC_PAPER");
    unsetenv("VANTREL_TEST_TOKEN");
    EXPECT_EQ(result, 0);
    ASSERT_EQ(Lines(tree.Path("terminal.log")).size(), 2u) << "it did not run in the terminal";

    const std::vector<std::string> got = Lines(tree.Path("lpr.env"));
    const auto has = [&](const std::string& entry) { return std::find(got.begin(), got.end(), entry) != got.end(); };
    EXPECT_TRUE(has("LPD_PORT=6515"));
    EXPECT_TRUE(has("LC_PAPER=en_GB.UTF-8"));
    EXPECT_TRUE(has("HOME=" + tree.root()));
    EXPECT_TRUE(has("XDG_RUNTIME_DIR=" + runtime));
    EXPECT_TRUE(has("PATH=" + tree.Path("bin") + ":" + path));
    for (const std::string& entry : got) {
        for (const char* kept_out : {"VANTREL_TEST_TOKEN=", "TERMINAL_LOG=", "ARGV_ECHO_OUT=", "VANTREL_TERMINAL="})
            EXPECT_FALSE(entry.starts_with(kept_out)) << entry;
    }
    // While lpr runs, its job's directory holds the helper's link and the
    // status pipe, and no longer the job file.
    EXPECT_EQ(Lines(tree.Path("job-folder")),
              (std::vector<std::string>{terminal_job::kHelperLink, terminal_job::kStatusPipe}));
    EXPECT_TRUE(std::filesystem::is_empty(runtime));
}

TEST_F(CommandProcessor, WithoutASessionTheOutputStaysOnStandardOutput) {
    setenv("ARGV_ECHO_SAY", "quiet", 1);
    testing::internal::CaptureStdout();
    // Leaving out the third member means no session, so the output is not moved to standard error
    // as in a direct session run.
    EXPECT_EQ(RunCommand(CommandLine{"", {kEcho}}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "quiet");
}

}  // namespace
