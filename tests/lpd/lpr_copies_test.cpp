// SPDX-License-Identifier: Apache-2.0
// lpr's -# (copies) and -J (the job's name): what the server receives, and
// what lpr refuses.
#include <gtest/gtest.h>

#include <vector>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

// Sends a small file with various -# and -J options to one server per test and takes the received
// control file apart by the first letter of its lines. The fixture owns the server, the directory
// and the file; Send runs lpr once, and Job then waits for the matching connection to end and
// returns its record. Refused options are run directly, with the exact error text compared. Only
// lines ended by a newline are split off here, so "a\nb" gives just "a" and an unended last line
// would be missing from every check.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The control file's lines that begin with `letter`.
std::vector<std::string> LinesOf(const std::string& control_file, char letter) {
    // The letter is cut off and the order kept: for 'J' the line "Jt" gives "t".
    std::vector<std::string> found;
    for (const std::string& line : Lines(control_file))
        if (!line.empty() && line[0] == letter) found.push_back(line.substr(1));
    return found;
}

// GoogleTest builds a new fixture for each test, so the count of jobs starts from zero every time.
class LprJobOptions : public ::testing::Test {
protected:
    LprOutcome Send(std::vector<std::string> args) {
        LprRun run;
        run.args = {"-pPRN1", "-s" + server.address()};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.args.push_back(file);
        run.env["XDG_STATE_HOME"] = dir.path().string();
        return RunLpr(run);
    }
    // `count` is the number of connections made so far in the test, and the newest job is
    // returned. If it does not come in time, the expectation fails and at() throws instead of
    // handing back an older job.
    ReceivedJob Job(std::size_t count) {
        EXPECT_TRUE(server.WaitForJobs(count, std::chrono::seconds(5)));
        return server.jobs().at(count - 1);
    }

    FakeLpdServer server;
    TempDir dir;
    // Needs dir, which therefore has to be declared before it.
    std::string file = dir / "note.txt";
    void SetUp() override { WriteFile(file, "hello\n"); }
};

TEST_F(LprJobOptions, CopiesRepeatThePrintLineAndTitleNamesTheJob) {
    LprOutcome sent = Send({"-#", "3", "-J", "t"});
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    ReceivedJob job = Job(1);
    EXPECT_TRUE(job.complete);
    EXPECT_EQ(job.data, "hello\n");
    // The name follows the size: "4 dfA001host" gives "dfA001host".
    const std::string data_file = job.data_command.substr(job.data_command.find(' ') + 1);
    // Three copies mean three print lines for the same data file, which is itself sent once.
    EXPECT_EQ(LinesOf(job.control_file, 'l'), std::vector<std::string>(3, data_file));
    EXPECT_EQ(LinesOf(job.control_file, 'J'), std::vector<std::string>{"t"});
    // The file keeps its own name, and the data file is unlinked once.
    EXPECT_EQ(LinesOf(job.control_file, 'N'), std::vector<std::string>{"note.txt"});
    EXPECT_EQ(LinesOf(job.control_file, 'U'), std::vector<std::string>{data_file});
}

TEST_F(LprJobOptions, JoinedValuesAndTheDefaults) {
    struct Case {
        std::vector<std::string> args;
        std::size_t print_lines;
        std::string job_name;
    };
    // The cases share one server, so each has to look one entry further in its list.
    std::size_t count = 0;
    for (const Case& c : {Case{{"-#99", "-JQuarterly report"}, 99, "Quarterly report"},
                          Case{{"-f", "-#2"}, 2, "note.txt"}, Case{{"-n#1"}, 1, "note.txt"}, Case{{}, 1, "note.txt"}}) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        LprOutcome sent = Send(c.args);
        ASSERT_EQ(sent.exit_code, 0) << sent.err;
        ReceivedJob job = Job(++count);
        // With -f the print lines begin with f instead of l; the newline in the search keeps an f
        // inside a line from counting.
        const char print_command = job.control_file.find("\nf") != std::string::npos ? 'f' : 'l';
        EXPECT_EQ(LinesOf(job.control_file, print_command).size(), c.print_lines);
        EXPECT_EQ(LinesOf(job.control_file, 'J'), std::vector<std::string>{c.job_name});
    }
}

TEST_F(LprJobOptions, ALongTitleIsCutBetweenCharacters) {
    const std::string euro = "\xe2\x82\xac";
    // The euro sign is 3 bytes and the job name may have 99: 97 + 3 = 100 is too many, so the
    // whole character goes and not just its last byte.
    LprOutcome sent = Send({"-J" + std::string(97, 'a') + euro + "tail"});
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_EQ(LinesOf(Job(1).control_file, 'J'), std::vector<std::string>{std::string(97, 'a')});

    // One letter fewer and 96 + 3 = 99 just fits, so the sign stays and only "tail" is cut.
    sent = Send({"-J" + std::string(96, 'a') + euro + "tail"});
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_EQ(LinesOf(Job(2).control_file, 'J'), std::vector<std::string>{std::string(96, 'a') + euro});
}

TEST_F(LprJobOptions, WrongCountsAndTitlesAreRefusedWithOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The control file is made of lines, so a newline in a title would add a line of its own, here
    // one starting with N.
    for (const Case& c : {
             Case{{"-#", "0"}, "lpr: invalid number of copies '0': give 1 to 99\n"},
             Case{{"-#", "100"}, "lpr: invalid number of copies '100': give 1 to 99\n"},
             Case{{"-#x"}, "lpr: invalid number of copies 'x': give 1 to 99\n"},
             Case{{"-#-2"}, "lpr: invalid number of copies '-2': give 1 to 99\n"},
             Case{{"-#", ""}, "lpr: invalid number of copies '': give 1 to 99\n"},
             Case{{"-#99999999999"}, "lpr: invalid number of copies '99999999999': give 1 to 99\n"},
             Case{{"-J", "memo\nN/etc/passwd"}, "lpr: a job title cannot hold control characters\n"},
             Case{{"-Jmemo\x1b[2J"}, "lpr: a job title cannot hold control characters\n"},
             Case{{"-J", ""}, "lpr: option -J needs a title\n"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        LprRun run;
        // -n together with LPR_SHOW_FAILURE leaves only the one line of the failure, so the whole
        // error output can be compared.
        run.args = {"-n", "-pPRN1", "-s" + server.address()};
        run.args.insert(run.args.end(), c.args.begin(), c.args.end());
        run.args.push_back(file);
        run.env["XDG_STATE_HOME"] = dir.path().string();
        run.env["LPR_SHOW_FAILURE"] = "1";
        LprOutcome refused = RunLpr(run);
        EXPECT_EQ(refused.exit_code, 2);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err, c.line);
    }
    // Without -n the line comes before the usage text.
    LprRun loud;
    loud.args = {"-#0", file};
    LprOutcome refused = RunLpr(loud);
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_TRUE(refused.err.starts_with("lpr: invalid number of copies '0': give 1 to 99\nUsage: lpr ")) << refused.err;
    EXPECT_NE(refused.err.find("\n  -#N       print N copies (1 to 99)\n"), std::string::npos);
    EXPECT_NE(refused.err.find("\n  -JTITLE   name the job TITLE"), std::string::npos);
    // None of the refused commands got as far as handing the server a job.
    EXPECT_TRUE(server.jobs().empty());
}

}  // namespace
}  // namespace lpd_test
