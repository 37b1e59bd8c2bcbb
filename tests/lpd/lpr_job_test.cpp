// SPDX-License-Identifier: Apache-2.0
// What lpr sends as a print job: the names and numbers of its files, the
// control file, the data, and the port it comes from.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>

#include "fake_lpd_server.h"
#include "lpd/control_file.h"
#include "lpr_process.h"
#include "private_network.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

using namespace std::chrono_literals;

// Runs lpr against a FakeLpdServer and compares what the server recorded of a job, its commands,
// control file, data and source port, with what the command line and the file call for. PrintRun
// builds the common arguments and keeps the job counter inside the test's own TempDir, so runs
// that share the directory share one counter. Tests start lpr singly through RunLpr or side by
// side through LprProcess, and call WaitForJobs before they look at a recorded job. Those that
// check ports need root and a private network, and are skipped without them.
LprRun PrintRun(const FakeLpdServer& server, const TempDir& state, const std::string& file,
                std::vector<std::string> options = {}) {
    LprRun run;
    run.args = std::move(options);
    run.args.insert(run.args.end(), {"-pPRN1", "-s" + server.address(), file});
    run.env["XDG_STATE_HOME"] = state.path().string();
    // Where an unprivileged lpr, which cannot write there, would keep its counter instead.
    run.env["TMPDIR"] = state.path().string();
    run.env["XDG_RUNTIME_DIR"] = std::nullopt;
    return run;
}

// "NNNhost" from a control file command such as "123 cfA042host".
std::string NameSuffix(const std::string& command, const char* kind) {
    auto at = command.find(kind);
    // `kind` must have three characters, as the 3 skips it: in "123 cfA042host" it is found at 4,
    // and the text from 7 on is "042host". A command without it gives an empty string.
    return at == std::string::npos ? "" : command.substr(at + 3);
}

TEST(LprJob, JobsSentInARowGetDifferentNumbers) {
    FakeLpdServer server;
    TempDir dir;
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RunLpr(PrintRun(server, dir, file)).exit_code, 0);
    // Separate processes at the same moment share the counter.
    std::vector<std::unique_ptr<LprProcess>> together;
    // All eight are started before the first Wait, so that they really compete for the counter.
    for (int i = 0; i < 8; ++i) together.push_back(std::make_unique<LprProcess>(PrintRun(server, dir, file)));
    for (auto& process : together) EXPECT_EQ(process->Wait().exit_code, 0);

    ASSERT_TRUE(server.WaitForJobs(11, 10s));
    std::set<std::string> numbers;
    for (const ReceivedJob& job : server.jobs()) {
        std::string suffix = NameSuffix(job.control_command, "cfA");
        // Three digits and at least one character of the host name; a shorter suffix would also
        // make the substr below meaningless.
        ASSERT_GE(suffix.size(), 4u) << job.control_command;
        EXPECT_EQ(NameSuffix(job.data_command, "dfA"), suffix);
        numbers.insert(suffix.substr(0, 3));
    }
    // Equal numbers fall together in the set, so 11 entries, 3 from the row and 8 from the burst,
    // mean that none was given twice.
    EXPECT_EQ(numbers.size(), 11u);
}

// The directories lpr makes for its job counter, under XDG_STATE_HOME or
// under HOME, are the user's alone; those that were there stay as they were.
TEST(LprJob, TheStateDirectoriesItMakesAreTheUsersAlone) {
    FakeLpdServer server;
    TempDir dir;
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");
    auto mode = [](const std::string& path) {
        struct stat info {};
        // A directory that is missing gives -1, which can never pass for 0700. The mask keeps the
        // set-id and sticky bits, so a stray one fails the comparison too.
        return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
    };
    const int before = mode(dir.path().string());

    LprRun run = PrintRun(server, dir, file);
    // Two levels are missing here besides lpr's own folder, so the check below also covers the
    // parents made on the way.
    run.env["XDG_STATE_HOME"] = dir / "fresh/state";
    EXPECT_EQ(RunLpr(run).exit_code, 0);
    run.env["XDG_STATE_HOME"] = std::nullopt;
    run.env["HOME"] = dir / "home";
    EXPECT_EQ(RunLpr(run).exit_code, 0);

    for (const char* made : {"fresh", "fresh/state", "fresh/state/vantrel", "home", "home/.local", "home/.local/state",
                             "home/.local/state/vantrel"}) {
        EXPECT_EQ(mode(dir / made), 0700) << made;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "home/.local/state/vantrel/lpr-job-number"));
    EXPECT_EQ(mode(dir.path().string()), before) << "a directory that was there keeps its mode";
}

TEST(LprJob, JobsAtOnceGetDifferentNumbersWithoutAWritableStateDirectory) {
    TempDir dir;
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");
    struct Case {
        const char* name;
        std::string runtime, temporary;
    };
    const std::string nowhere = "/dev/null/cannot-be-made";
    // The state directory is out of reach in all three cases. The first leaves only the runtime
    // directory, the second only the temporary one, and the third no place at all for a shared
    // counter.
    for (const Case& c :
         {Case{"runtime directory", dir / "run", nowhere}, Case{"temporary directory", nowhere, dir / "tmp"},
          Case{"no directory at all", nowhere, nowhere}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(dir / "run");
        chmod((dir / "run").c_str(), 0700);  // as a runtime directory must be
        std::filesystem::create_directories(dir / "tmp");
        constexpr std::size_t kJobs = 20;
        // A new server for each case starts with no jobs, so the counts below concern this case
        // alone, though `run` and `tmp` persist from one case to the next.
        FakeLpdServer server({.serve_after = kJobs});
        std::vector<std::unique_ptr<LprProcess>> together;
        for (std::size_t i = 0; i < kJobs; ++i) {
            LprRun run = PrintRun(server, dir, file);
            run.env["XDG_STATE_HOME"] = nowhere;
            run.env["XDG_RUNTIME_DIR"] = c.runtime;
            run.env["TMPDIR"] = c.temporary;
            together.push_back(std::make_unique<LprProcess>(run));
        }
        for (auto& process : together) EXPECT_EQ(process->Wait().exit_code, 0);
        ASSERT_TRUE(server.WaitForJobs(kJobs, 10s));
        std::set<std::string> numbers;
        for (const ReceivedJob& job : server.jobs())
            numbers.insert(NameSuffix(job.control_command, "cfA").substr(0, 3));
        // Chance would not do: three digits give 1000 numbers, and 20 jobs form 190 pairs, so
        // independent random picks would clash in about one run of six.
        EXPECT_EQ(numbers.size(), kJobs);
    }
}

TEST(LprJob, TheZeroByteAfterTheDataGoesAtOnce) {
    // Held back by Nagle's algorithm, it waits for the server's delayed
    // acknowledgement of the data, 40 ms or more, in every job.
    FakeLpdServer server;
    TempDir dir;
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");
    constexpr int kJobs = 5;
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(RunLpr(PrintRun(server, dir, file)).exit_code, 0);
    ASSERT_TRUE(server.WaitForJobs(kJobs, 5s));
    auto shortest = std::chrono::microseconds::max();
    // A busy machine can lengthen single waits, but a held-back byte would lengthen them all. The
    // shortest of the five therefore shows the delay without failing on a passing load.
    for (const ReceivedJob& job : server.jobs()) shortest = std::min(shortest, job.end_of_data_wait);
    // Half of the 40 ms that the delayed acknowledgement takes at least.
    EXPECT_LT(shortest, 20ms);
}

// `options` go to lpr, `print_command` is the letter expected before the data file's name in the
// control file, and `arrives` is the data the server should receive.
struct Format {
    const char* name;
    std::vector<std::string> options;
    char print_command;
    std::string arrives;
};

// GoogleTest finds this by argument type and uses it to show a parameter, which would otherwise
// appear as a dump of its bytes.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class LprJobFormat : public ::testing::TestWithParam<Format> {};

TEST_P(LprJobFormat, ControlFileDescribesTheDataFile) {
    FakeLpdServer server;
    TempDir dir;
    std::string file = dir / "my report.txt";
    // The blank in the name has to survive in the J and N lines. The CR LF line ends and the
    // closing Ctrl-Z are what conversion removes, so the two formats differ in content and in
    // size.
    WriteFile(file, "line one\r\nline two\r\n\x1a");
    LprOutcome outcome = RunLpr(PrintRun(server, dir, file, GetParam().options));
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    ASSERT_TRUE(server.WaitForJobs(1, 5s));
    ReceivedJob job = server.jobs().at(0);

    std::string suffix = NameSuffix(job.control_command, "cfA");
    std::string data_name = "dfA" + suffix;
    EXPECT_EQ(suffix.substr(3), lpd::LocalHostName());
    EXPECT_EQ(job.control_file, "H" + lpd::LocalHostName() + "\nP" + lpd::LocalUserName() + "\nJmy report.txt\n" +
                                    GetParam().print_command + data_name + "\nU" + data_name + "\nNmy report.txt\n");
    EXPECT_EQ(job.control_command, std::to_string(job.control_file.size()) + " cfA" + suffix);
    // The size announced is that of the data sent, not of the file: the file has 21 bytes, which
    // stay 21 as it is and become 18 in UNIX format, without two CRs and the Ctrl-Z.
    EXPECT_EQ(job.data_command, std::to_string(GetParam().arrives.size()) + " " + data_name);
    EXPECT_EQ(job.data, GetParam().arrives);
    EXPECT_TRUE(job.complete);
}

// The last argument makes the name part of the test's name, so it may hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Formats, LprJobFormat,
                         ::testing::Values(Format{"AsItIs", {}, 'l', "line one\r\nline two\r\n\x1a"},
                                           Format{"UnixFormat", {"-f"}, 'f', "line one\nline two\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The print command of a control file: its line for the data file.
char PrintCommand(const ReceivedJob& job) {
    // The print line stands before the U line, which names the data file too, so the first match
    // is the right one. This relies on no earlier line, such as the host, user or job name,
    // containing "dfA".
    auto at = job.control_file.find("dfA");
    return at == std::string::npos || at == 0 ? 0 : job.control_file[at - 1];
}

// With -f a file that is not text goes as it is, from a file or a pipe alike,
// and lpr says so; text is converted.
TEST(LprJob, UnixFormatSendsAFileThatIsNotTextAsItIs) {
    using namespace std::string_literals;
    const std::string lines = "first line\r\nsecond line\r\n\x1a";
    struct Case {
        const char* name;
        std::string bytes;
        bool text;
    };
    FakeLpdServer server;
    TempDir dir;
    std::string path = dir / "file";
    // "\033E" is octal because a hex escape would take the E as one more digit. The s suffix keeps
    // the NUL byte, at which a plain literal would end when made into a string.
    for (const Case& c : {Case{"PDF", "%PDF-1.5\r\n" + lines, false}, Case{"PostScript", "%!PS\r\n" + lines, false},
                          Case{"PCL", "\033E" + lines, false}, Case{"PJL", "\x1b%-12345X" + lines, false},
                          Case{"a NUL byte", "nul \0"s + lines, false}, Case{"text", lines, true}}) {
        for (bool from_pipe : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (from_pipe ? " from a pipe" : " from a file"));
            WriteFile(path, c.bytes);
            LprRun run = PrintRun(server, dir, from_pipe ? "-" : path, {"-f"});
            if (from_pipe) run.input_bytes = c.bytes;
            // The server serves all twelve runs, so each waits for one job more than there were
            // and then takes the last.
            const std::size_t before = server.jobs().size();
            LprOutcome outcome = RunLpr(run);
            ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
            ASSERT_TRUE(server.WaitForJobs(before + 1, 5s));
            ReceivedJob job = server.jobs().back();
            std::string converted = c.bytes;
            // Erasing one character at the match drops the CR and leaves the LF, from which the
            // search goes on: "first line\r\n" becomes "first line\n".
            for (auto at = converted.find("\r\n"); at != std::string::npos; at = converted.find("\r\n", at))
                converted.erase(at, 1);
            converted.pop_back();  // the closing Ctrl-Z
            EXPECT_TRUE(job.data == (c.text ? converted : c.bytes)) << job.data;
            EXPECT_EQ(PrintCommand(job), c.text ? 'f' : 'l') << job.control_file;
            EXPECT_NE(outcome.out.find(c.text ? " bytes, UNIX format)"
                                              : " bytes, as it is: not text, so not in UNIX format)"),
                      std::string::npos)
                << outcome.out;
        }
    }
}

TEST(LprJob, FileProblemsEndTheJobBeforeItIsSent) {
    FakeLpdServer server;
    TempDir dir;
    WriteFile(dir / "empty.txt", "");
    WriteFile(dir / "only ctrl-z.txt", "\x1a");
    struct Problem {
        std::string file;
        std::vector<std::string> options;
        std::string message;
    };
    // The last file has one byte, but with -f the closing Ctrl-Z is dropped and nothing remains,
    // so it counts as empty just like the file of size 0.
    for (const Problem& problem :
         {Problem{dir / "missing.txt", {}, "cannot read " + (dir / "missing.txt") + ": No such file or directory"},
          Problem{dir.path().string(), {}, "cannot read " + dir.path().string() + ": Is a directory"},
          Problem{dir / "empty.txt", {}, dir / "empty.txt" + " is empty; nothing was sent"},
          Problem{dir / "only ctrl-z.txt", {"-f"}, dir / "only ctrl-z.txt" + " is empty; nothing was sent"}}) {
        LprOutcome outcome = RunLpr(PrintRun(server, dir, problem.file, problem.options));
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_NE(outcome.err.find(problem.message), std::string::npos) << outcome.err;
    }
    // Checked once after all four runs: the server gets half a second in which a job from any of
    // them could still show up.
    EXPECT_FALSE(server.WaitForJobs(1, 500ms)) << "a connection was made";
}

// Holds the ports from `first` to `last` as listeners, which no other socket
// may bind, whatever it asks.
class HeldPorts {
public:
    HeldPorts(int first, int last) {
        for (int port = first; port <= last; ++port) {
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            int on = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // past an earlier test connection's TIME_WAIT
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            // Binding alone would not hold the port: on Linux two sockets with SO_REUSEADDR may
            // bind the same one as long as neither listens. The address stays zero, which means
            // every local address.
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0)
                ADD_FAILURE() << "cannot hold port " << port;
            fds_.push_back(fd);
        }
    }
    ~HeldPorts() {
        for (int fd : fds_) close(fd);
    }

private:
    std::vector<int> fds_;
};

// Reserved ports that other tests' connections left in TIME_WAIT stay out of
// the way in a network of the test's own.
bool MayTestPorts(std::string& why_not) {
    if (geteuid() != 0) {
        why_not = "binding reserved ports and changing user need root";
        return false;
    }
    return EnterPrivateNetwork(why_not);
}

TEST(LprJob, ComesFromAReservedPortWhenItMayBindOne) {
    std::string why_not;
    // Comes before the server is made, so that the server's socket belongs to the same network as
    // the lpr that connects to it.
    if (!MayTestPorts(why_not)) GTEST_SKIP() << why_not;
    FakeLpdServer server;
    TempDir dir;
    chmod(dir.path().c_str(), 0755);  // for the unprivileged run
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");

    struct Case {
        const char* name;
        std::optional<uid_t> as_user;
        int held_from, held_to;  // ports in use; 0, 0: none
        int lowest, highest;
    };
    // The rows follow the order of preference: 721 to 731 first, then any port from 512 to 1023,
    // then an ordinary one. Holding 721 raises the lower bound to 722; holding 512 to 1023 takes
    // 512 sockets in this process and leaves only 1024 and up. The unprivileged user ends there
    // with every port free.
    for (const Case& c :
         {Case{"root", std::nullopt, 0, 0, 721, 731}, Case{"root, 721 in use", std::nullopt, 721, 721, 722, 731},
          Case{"root, 721 to 731 in use", std::nullopt, 721, 731, 512, 1023},
          Case{"root, all privileged ports in use", std::nullopt, 512, 1023, 1024, 65535},
          Case{"unprivileged user", 65534, 0, 0, 1024, 65535}}) {
        SCOPED_TRACE(c.name);
        std::size_t before = server.jobs().size();
        // Lives for one pass of the loop, so its ports are free again before the next case runs.
        std::optional<HeldPorts> held;
        if (c.held_from != 0) held.emplace(c.held_from, c.held_to);
        LprRun run = PrintRun(server, dir, file);
        run.as_user = c.as_user;
        LprOutcome outcome = RunLpr(run);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        ASSERT_TRUE(server.WaitForJobs(before + 1, 5s));
        ReceivedJob job = server.jobs().back();
        EXPECT_TRUE(job.complete);
        EXPECT_GE(job.peer_port, c.lowest);
        EXPECT_LE(job.peer_port, c.highest);
    }
}

TEST(LprJob, ABurstOfJobsKeepsToPrivilegedPorts) {
    // More jobs than the 11 reserved ports, each leaving its port in TIME_WAIT.
    std::string why_not;
    if (!MayTestPorts(why_not)) GTEST_SKIP() << why_not;
    FakeLpdServer server;
    TempDir dir;
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");
    constexpr int kJobs = 15;
    for (int i = 0; i < kJobs; ++i) EXPECT_EQ(RunLpr(PrintRun(server, dir, file)).exit_code, 0);
    ASSERT_TRUE(server.WaitForJobs(kJobs, 5s));
    // The bound is 1024 and not 731, since jobs that find the reserved ports taken have to go to
    // other privileged ones.
    for (const ReceivedJob& job : server.jobs()) EXPECT_LT(job.peer_port, 1024);
}

TEST(LprJob, AServerRefusingAnOrdinaryPortIsToldApart) {
    std::string why_not;
    if (!MayTestPorts(why_not)) GTEST_SKIP() << why_not;
    // The server closes on both runs at the same point, so the refusal is alike and only the
    // source port differs between them.
    FakeLpdServer server({.fault = Fault::Close, .at = AckPoint::ReceiveJob});
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");
    LprRun run = PrintRun(server, dir, file);
    run.as_user = 65534;
    LprOutcome unprivileged = RunLpr(run);
    EXPECT_EQ(unprivileged.exit_code, 1);
    EXPECT_NE(unprivileged.err.find("lpr could only use an ordinary source port"), std::string::npos)
        << unprivileged.err;
    LprOutcome privileged = RunLpr(PrintRun(server, dir, file));
    EXPECT_EQ(privileged.exit_code, 1);
    // From a privileged port the refusal must have another cause, and the hint would mislead the
    // user.
    EXPECT_EQ(privileged.err.find("ordinary source port"), std::string::npos) << privileged.err;
}

}  // namespace
}  // namespace lpd_test
