// SPDX-License-Identifier: Apache-2.0
// How lpr's command line and environment choose the queue and the server, and
// what lpr says (or does not say) about the job.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

// Runs the real lpr as a child process against a server in the test's own thread, then compares
// what the server recorded with lpr's exit code and output. The table of destinations drives one
// parameterized test: its placeholders are filled in once the server has a port, and the queue
// name that arrives shows which option or variable won. The other tests check messages, usage
// errors and standard input. The exit codes they expect are 0 for a job sent, 1 for a job that
// failed and 2 for a wrong command line or setting.
struct Destination {
    const char* name;
    std::vector<std::string> args;  // "ADDR" and "PORT" stand for the test server's
    std::map<std::string, std::optional<std::string>> env;
    bool ipv6;
    const char* queue;  // as the server receives it
};

// GoogleTest finds this overload by argument type and shows the case's name in its messages
// instead of a dump of the struct.
void PrintTo(const Destination& destination, std::ostream* out) { *out << destination.name; }

// Replaces the first occurrence of each placeholder and leaves other text alone: with the server
// on port 40123, "PORT" becomes "40123" and "-pQ1" stays as it is.
std::string Substitute(std::string text, const FakeLpdServer& server) {
    for (auto [placeholder, value] :
         {std::pair<std::string, std::string>{"ADDR", server.address()}, {"PORT", std::to_string(server.port())}}) {
        if (auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
    }
    return text;
}

class LprChoosesDestination : public ::testing::TestWithParam<Destination> {};

TEST_P(LprChoosesDestination, JobReachesTheQueue) {
    const Destination& destination = GetParam();
    // The server starts before the arguments are built, because its port is known only then.
    FakeLpdServer server({.ipv6 = destination.ipv6});
    TempDir dir;
    std::string file = dir / "note.txt";
    WriteFile(file, "hello\n");
    LprRun run;
    for (const std::string& arg : destination.args) run.args.push_back(Substitute(arg, server));
    run.args.push_back(file);
    // An entry without a value is handed on without one, as there is no text to substitute in.
    for (const auto& [name, value] : destination.env)
        run.env[name] = value ? std::optional(Substitute(*value, server)) : value;
    // Set after the case's own variables, so lpr's state goes to the temporary directory whatever
    // the table holds.
    run.env["XDG_STATE_HOME"] = dir.path().string();

    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    // The server thread records a job when its connection ends, which may be just after lpr has
    // exited, so the test waits before it reads the entry.
    ASSERT_TRUE(server.WaitForJobs(1, std::chrono::seconds(5)));
    ReceivedJob job = server.jobs().at(0);
    EXPECT_EQ(job.queue, destination.queue);
    EXPECT_TRUE(job.complete);
    EXPECT_EQ(job.data, "hello\n");
}

// A case that must ignore a setting gives it a value that cannot work: printer.invalid never
// resolves, and port 1 is not the test server's, so the job arrives only if the other setting won.
// In "-nfpQ3" the flags n and f are followed by p, which takes the rest, Q3, as its value. The
// lambda at the end makes the case names part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, LprChoosesDestination,
    ::testing::Values(
        Destination{"ValuesJoinedToOptions", {"-pQ1", "-sADDR"}, {}, false, "Q1"},
        Destination{"ValuesAsSeparateArguments", {"-p", "Q2", "-s", "ADDR"}, {}, false, "Q2"},
        Destination{"FlagsTogether", {"-nfpQ3", "-sADDR"}, {}, false, "Q3"},
        Destination{"QueueFromPrinter", {"-sADDR"}, {{"PRINTER", "Q4"}}, false, "Q4"},
        Destination{"QueueDefaultsToLp", {"-sADDR"}, {}, false, "lp"},
        Destination{
            "ServerAndPortFromEnvironment", {"-pQ5"}, {{"LPD_SERVER", "127.0.0.1"}, {"LPD_PORT", "PORT"}}, false, "Q5"},
        Destination{"PortFromEnvironmentForServerOption", {"-pQ6", "-s127.0.0.1"}, {{"LPD_PORT", "PORT"}}, false, "Q6"},
        Destination{"PortInServerOptionBeatsEnvironment",
                    {"-pQ7", "-sADDR"},
                    {{"LPD_SERVER", "printer.invalid"}, {"LPD_PORT", "1"}},
                    false,
                    "Q7"},
        Destination{"LocalhostByDefault", {"-pQ8"}, {{"LPD_PORT", "PORT"}}, false, "Q8"},
        Destination{"Ipv6AddressInBrackets", {"-pQ9", "-sADDR"}, {}, true, "Q9"},
        Destination{"BareIpv6Address", {"-pQ10", "-s", "::1"}, {{"LPD_PORT", "PORT"}}, true, "Q10"},
        // As other lprs take them: -P QUEUE[@SERVER] and -H SERVER.
        Destination{"QueueAtServerAfterCapitalP", {"-PQ11@ADDR"}, {}, false, "Q11"},
        Destination{
            "QueueAtServerAsSeparateArgument", {"-P", "Q12@ADDR"}, {{"LPD_SERVER", "printer.invalid"}}, false, "Q12"},
        Destination{"CapitalPWithoutServerAndCapitalH", {"-PQ13", "-H", "ADDR"}, {}, false, "Q13"},
        Destination{"QueueAtIpv6Server", {"-PQ14@ADDR"}, {}, true, "Q14"},
        Destination{"TheLastServerGivenCounts", {"-H127.0.0.1:1", "-PQ15@ADDR"}, {}, false, "Q15"},
        Destination{"TheLastQueueGivenCounts", {"-PQ0@ADDR", "-pQ16"}, {}, false, "Q16"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LprMessages, OneLineOnSuccessErrorsOnStandardErrorNothingWithN) {
    FakeLpdServer server;
    TempDir dir;
    std::string file = dir / "note.txt";
    WriteFile(file, "hello\n");
    // Each call is a new lpr process with the file as its last argument, also after a wrong option
    // such as -x.
    auto run = [&](std::vector<std::string> args) {
        LprRun lpr;
        lpr.args = std::move(args);
        lpr.args.push_back(file);
        lpr.env["XDG_STATE_HOME"] = dir.path().string();
        return RunLpr(lpr);
    };

    LprOutcome sent = run({"-pPRN1", "-s" + server.address()});
    EXPECT_EQ(sent.exit_code, 0);
    ASSERT_TRUE(server.WaitForJobs(1, std::chrono::seconds(5)));
    // The job number is the three characters after "cfA": "123 cfA001host" gives "001". It is
    // taken from what the server received, so the message below is checked against the job really
    // sent.
    std::string number = server.jobs()[0].control_command.substr(server.jobs()[0].control_command.find("cfA") + 3, 3);
    EXPECT_EQ(sent.out, "lpr: sent " + file + " (6 bytes) to queue PRN1 on " + server.address() + " as job " + number +
                            "; the server accepted it\n");
    EXPECT_EQ(sent.err, "");

    // These tests count on nothing listening on port 1 of loopback, so the connection is refused
    // at once.
    LprOutcome refused = run({"-pPRN1", "-s127.0.0.1:1"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("connection refused"), std::string::npos) << refused.err;

    // One success, one failed connection and one usage error: -n must silence all three kinds of
    // outcome.
    for (const auto& quiet :
         {run({"-n", "-pPRN1", "-s" + server.address()}), run({"-n", "-pPRN1", "-s127.0.0.1:1"}), run({"-n", "-x"})}) {
        EXPECT_EQ(quiet.out, "");
        EXPECT_EQ(quiet.err, "");
    }
    // With no output left, the exit code is the only thing that tells a caller whether the job
    // went through.
    EXPECT_EQ(run({"-n", "-pPRN1", "-s" + server.address()}).exit_code, 0);
    EXPECT_EQ(run({"-n", "-pPRN1", "-s127.0.0.1:1"}).exit_code, 1);
}

// A program that runs lpr -n and shows why a job failed asks for the one
// line of a failure; success stays silent.
TEST(LprMessages, WithNAndLprShowFailureOnlyAFailureSaysWhy) {
    FakeLpdServer server;
    TempDir dir;
    std::string file = dir / "note.txt";
    WriteFile(file, "hello\n");
    // Sets LPR_SHOW_FAILURE for every run, on top of the variables a case brings along.
    auto run = [&](std::vector<std::string> args, std::map<std::string, std::optional<std::string>> env = {}) {
        LprRun lpr;
        lpr.args = std::move(args);
        lpr.args.push_back(file);
        lpr.env = std::move(env);
        lpr.env["XDG_STATE_HOME"] = dir.path().string();
        lpr.env["LPR_SHOW_FAILURE"] = "1";
        return RunLpr(lpr);
    };
    // `err` is the beginning of the expected error output; left empty, it means that nothing at
    // all may be printed.
    struct Case {
        const char* name;
        LprOutcome outcome;
        int exit_code;
        std::string err;
    };
    // The list is built first, so all four lpr runs are over before the first check.
    for (const Case& c : {
             Case{"sent", run({"-n", "-pPRN1", "-s" + server.address()}), 0, ""},
             Case{"refused", run({"-n", "-pPRN1", "-s127.0.0.1:1"}), 1,
                  "lpr: sending " + file + " to queue PRN1 on 127.0.0.1:1 failed: connection refused\n"},
             Case{"unknown option", run({"-n", "-x"}), 2, "lpr: unknown option -x\n"},
             Case{"wrong time limit", run({"-n", "-pPRN1"}, {{"LPR_TIMEOUT", "soon"}}), 2,
                  "lpr: invalid LPR_TIMEOUT 'soon': give a whole number of seconds from 1 to "},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.outcome.exit_code, c.exit_code);
        EXPECT_EQ(c.outcome.out, "");
        // Compares only as much as the case gives, which lets the time limit case stop before the
        // upper bound.
        EXPECT_EQ(c.outcome.err.substr(0, c.err.size()), c.err);
        // The comparison above accepts any output when c.err is empty, so this line is what
        // catches a message printed on success.
        EXPECT_EQ(c.outcome.err.empty(), c.err.empty()) << c.outcome.err;
    }
}

TEST(LprMessages, HelpAndUsageErrors) {
    LprOutcome help = RunLpr({.args = {"--help"}});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_TRUE(help.out.starts_with(
        "Usage: lpr [-n] [-f] [-pQUEUE | -PQUEUE[@SERVER]] [-sSERVER | -HSERVER] [-#N] [-JTITLE] [FILE]\n"))
        << help.out;
    LprOutcome version = RunLpr({.args = {"--version"}});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, "lpr (Vantrel) 0.11\n");

    struct Wrong {
        std::vector<std::string> args;
        const char* message;
    };
    // The cases cover unknown options, missing values, a missing or second file and malformed
    // names and ports; each must end with 2.
    for (const Wrong& wrong :
         {Wrong{{"-x", "f"}, "unknown option -x"}, Wrong{{"--verbose", "f"}, "unknown option --verbose"},
          Wrong{{"-p"}, "option -p needs a value"}, Wrong{{"-pQ"}, "no file given"},
          Wrong{{"a", "b"}, "only one file can be sent"},
          Wrong{{"-p", "two words", "f"}, "invalid queue name 'two words'"},
          Wrong{{"-s", "host:99999", "f"}, "invalid port '99999'"}, Wrong{{"-H"}, "option -H needs a value"},
          Wrong{{"-P", "Q@", "f"}, "no server after the @ of -P Q@"}}) {
        LprOutcome outcome = RunLpr({.args = wrong.args});
        EXPECT_EQ(outcome.exit_code, 2) << wrong.message;
        // The reason has to be the very first line, with the usage text directly after it.
        EXPECT_TRUE(outcome.err.starts_with(std::string("lpr: ") + wrong.message + "\nUsage: lpr")) << outcome.err;
    }
}

// Run as vantrel-lpr (the command line's link to it), lpr names itself so in
// its usage, its version and every message.
TEST(LprMessages, NamesItselfByTheNameItWasRunAs) {
    TempDir dir;
    std::string vantrel_lpr = dir / "vantrel-lpr";
    // The link leads to the same program, so the name it is started by is the only difference
    // between these runs and the others.
    std::filesystem::create_symlink(LprPath(), vantrel_lpr);
    LprOutcome help = RunLpr({.program = vantrel_lpr, .args = {"--help"}});
    EXPECT_TRUE(help.out.starts_with("Usage: vantrel-lpr [-n] [-f] ")) << help.out;
    // Catches a help text that still has the fixed name in a sentence instead of the name lpr was
    // run as.
    EXPECT_EQ(help.out.find("lpr's"), std::string::npos) << help.out;
    EXPECT_EQ(RunLpr({.program = vantrel_lpr, .args = {"--version"}}).out, "vantrel-lpr (Vantrel) 0.11\n");
    LprOutcome wrong = RunLpr({.program = vantrel_lpr, .args = {"-x", "f"}});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_TRUE(wrong.err.starts_with("vantrel-lpr: unknown option -x\nUsage: vantrel-lpr [-n]")) << wrong.err;
    std::string file = dir / "note.txt";
    WriteFile(file, "hello\n");
    LprOutcome refused = RunLpr({.program = vantrel_lpr,
                                 .args = {"-pQ", "-s127.0.0.1:1", file},
                                 .env = {{"XDG_STATE_HOME", dir.path().string()}}});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_TRUE(refused.err.starts_with("vantrel-lpr: sending ")) << refused.err;
}

TEST(LprMessages, AMalformedTimeLimitIsRefused) {
    TempDir dir;
    std::string file = dir / "note.txt";
    WriteFile(file, "hello\n");
    // 0 and 86401 lie just outside the range, " 5" has a space that strtol would skip, and the
    // last value is too large for 64 bits.
    for (const char* value : {"5s", "abc", "0", "-3", " 5", "86401", "99999999999999999999"}) {
        // Nothing listens at this address, so exit code 2 instead of 1 shows that the limit is
        // checked before any connection is tried.
        LprOutcome outcome = RunLpr({.args = {"-p", "Q", "-s", "127.0.0.1:1", file}, .env = {{"LPR_TIMEOUT", value}}});
        EXPECT_EQ(outcome.exit_code, 2) << value;
        EXPECT_EQ(outcome.err, "lpr: invalid LPR_TIMEOUT '" + std::string(value) +
                                   "': give a whole number of seconds from 1 to 86400\n");
    }
}

TEST(LprMessages, NamesAreShownWithTheirControlCharactersEscaped) {
    TempDir dir;
    // The literal is split after \x9b because a hex escape takes every hex digit that follows and
    // would swallow the 2. The name mixes ASCII control characters, the control character U+009B
    // in UTF-8 (c2 9b), a valid é (c3 a9) and the byte ff, which is never valid in UTF-8.
    std::string name =
        "bad\x1b]0;owned\x07name\n\xc2\x9b"
        "2J caf\xc3\xa9 \xff.txt";
    // No file of this name is created; the test needs only a failure whose message carries the
    // name.
    LprOutcome outcome = RunLpr({.args = {"-p", "Q", "-s", "127.0.0.1:1", dir / name}});
    EXPECT_EQ(outcome.exit_code, 1);
    // The é comes through unchanged, while each byte of a control character or of invalid UTF-8
    // becomes \x and two hex digits.
    EXPECT_NE(outcome.err.find("bad\\x1b]0;owned\\x07name\\x0a\\xc2\\x9b2J caf\xc3\xa9 \\xff.txt"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find('\x1b'), std::string::npos);
}

// What comes in on standard input prints as a file would: through a pipe, from
// a redirected file, with "-" or with no file argument at all.
TEST(LprStandardInput, ArrivesByteForByte) {
    std::string bytes;
    // 7 and 256 have no common factor, so every run of 256 bytes holds each byte value once, among
    // them NUL, CR and LF. 300000 bytes are also more than a Linux pipe holds by default (64 KiB),
    // so the input cannot arrive in one piece.
    for (int i = 0; i < 300000; ++i) bytes.push_back(static_cast<char>(i * 7 % 256));
    TempDir dir;
    std::string file = dir / "input.bin";
    WriteFile(file, bytes);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool through_pipe;
    };
    for (const Case& c : {Case{"pipe, no file argument", {}, true}, Case{"pipe, -", {"-"}, true},
                          Case{"redirected file, -", {"-"}, false}, Case{"redirected file, no argument", {}, false}}) {
        SCOPED_TRACE(c.name);
        FakeLpdServer server;
        LprRun run;
        run.args = {"-pPRN1", "-s" + server.address()};
        run.args.insert(run.args.end(), c.args.begin(), c.args.end());
        run.env["XDG_STATE_HOME"] = dir.path().string();
        // Puts lpr's temporary files into the directory that is searched after the loop.
        run.env["TMPDIR"] = dir.path().string();
        if (c.through_pipe)
            run.input_bytes = bytes;
        else
            run.input_file = file;
        LprOutcome outcome = RunLpr(run);
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_TRUE(outcome.out.starts_with("lpr: sent standard input (300000 bytes) to queue PRN1")) << outcome.out;
        ASSERT_TRUE(server.WaitForJobs(1, std::chrono::seconds(5)));
        ReceivedJob job = server.jobs().at(0);
        EXPECT_TRUE(job.complete);
        // A plain comparison in EXPECT_TRUE keeps a failure from printing both 300000-byte
        // strings.
        EXPECT_TRUE(job.data == bytes) << job.data.size() << " bytes arrived";
        EXPECT_NE(job.control_file.find("\nNstandard input\n"), std::string::npos) << job.control_file;
    }
    // The spool file was unlinked from the start: nothing is left beside the input.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("vantrel-lpr")) << entry.path();
}

// With -f each CR LF becomes LF and the final 1a byte is dropped: the 11 bytes of input arrive as
// the 8 bytes "one\ntwo\n".
TEST(LprStandardInput, UnixFormatThroughAPipeAndNothingWithoutInput) {
    FakeLpdServer server;
    TempDir dir;
    LprRun run;
    run.args = {"-f", "-pPRN1", "-s" + server.address()};
    run.env["XDG_STATE_HOME"] = dir.path().string();
    run.input_bytes = "one\r\ntwo\r\n\x1a";
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    ASSERT_TRUE(server.WaitForJobs(1, std::chrono::seconds(5)));
    EXPECT_EQ(server.jobs().at(0).data, "one\ntwo\n");

    // The same command with no input must fail with 1 and say so, rather than send an empty job.
    run.input_bytes = "";
    LprOutcome empty = RunLpr(run);
    EXPECT_EQ(empty.exit_code, 1);
    EXPECT_NE(empty.err.find("standard input is empty; nothing was sent"), std::string::npos) << empty.err;
}

}  // namespace
}  // namespace lpd_test
