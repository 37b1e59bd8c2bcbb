// SPDX-License-Identifier: Apache-2.0
// lpr against a real LPD server, LPRng's lpd: what the user sends is what the
// server files.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "lpd/queue_state.h"
#include "lpr_process.h"
#include "lprng_server.h"
#include "throttled_proxy.h"

namespace lpd_test {
namespace {

// Sends files with lpr to a real lpd and compares what lands in the spool with the bytes that were
// sent. SetUp starts a server for each test. Print runs lpr and takes the job number from its
// output, and Spooled fetches the data file under that number, so the comparison also shows that
// lpr reported the right one. The runs of a test share one state directory, which is where lpr
// keeps its job counter.
class LprWithLprng : public ::testing::Test {
protected:
    // Skipping here also keeps the test body from running, so the tests can count on a started
    // server.
    void SetUp() override {
        std::string why_not;
        if (!server_.Start(why_not)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << why_not;
    }

    // Sends `file` with lpr and returns the job number that lpr reports.
    int Print(const std::string& file, std::vector<std::string> options = {}) {
        LprRun run;
        run.args = std::move(options);
        run.args.insert(run.args.end(), {"-pPRN1", "-s" + server_.address(), file});
        run.env["XDG_STATE_HOME"] = state_.path().string();
        LprOutcome outcome = RunLpr(run);
        // EXPECT and not ASSERT, which does not compile in a function that returns a value.
        EXPECT_EQ(outcome.exit_code, 0) << outcome.err << "\nlpd:\n" << server_.Log();
        return JobNumber(outcome);
    }

    // The job number that lpr reports.
    static int JobNumber(const LprOutcome& outcome) {
        auto at = outcome.out.find(" as job ");
        if (at == std::string::npos) {
            ADD_FAILURE() << "no job number in: " << outcome.out;
            return -1;
        }
        // The text " as job " is 8 characters long and three digits follow it: " as job 042" gives
        // 42, since stoi reads decimal despite the leading zero.
        return std::stoi(outcome.out.substr(at + 8, 3));
    }

    // A job that does not turn up within 10 s fails the test here and gives an empty string, so
    // the caller's comparison can still go on.
    std::string Spooled(int number) {
        auto data = server_.WaitForDataFile(number, std::chrono::seconds(10));
        EXPECT_TRUE(data) << "job " << number << " is not in the spool\nlpd:\n" << server_.Log();
        return data.value_or("");
    }

    LprngServer server_;
    TempDir files_;
    TempDir state_;
};

TEST_F(LprWithLprng, FilesArriveInTheSpoolByteForByte) {
    std::string every_byte;
    // Takes in NUL and the bytes above 127, which text handling on the way could cut short or
    // change.
    for (int i = 0; i < 256; ++i) every_byte.push_back(static_cast<char>(i));
    every_byte += "\r\n\x1a";  // would change if it were converted
    struct Case {
        std::string name;
        std::string bytes;
    };
    for (const Case& file :
         {Case{"letter.txt", "Dear printer,\r\nplease print this.\n"}, Case{"every byte.bin", every_byte},
          Case{"a name  with blanks.txt", "blanks in the name\n"}}) {
        SCOPED_TRACE(file.name);
        std::string path = files_ / file.name;
        WriteFile(path, file.bytes);
        EXPECT_EQ(Spooled(Print(path)), file.bytes);
    }
}

TEST_F(LprWithLprng, UnixFormatArrivesWithLineFeedLineEnds) {
    std::string path = files_ / "dos.txt";
    WriteFile(path, "first line\r\nsecond line\r\n\x1a");
    EXPECT_EQ(Spooled(Print(path, {"-f"})), "first line\nsecond line\n");
}

// UNIX format converts text, and leaves whatever a printer reads as it is
// alone: each arrives whole, as a job to print as it is.
TEST_F(LprWithLprng, UnixFormatConvertsTextOnly) {
    using namespace std::string_literals;
    const std::string lines = "first line\r\nsecond line\r\n\x1a";
    struct Case {
        std::string name;
        std::string bytes;
        std::string arrives;
        char print_command;
    };
    for (const Case& file :
         {Case{"page.pdf", "%PDF-1.4\r\n" + lines, "%PDF-1.4\r\n" + lines, 'l'},
          Case{"page.ps", "%!PS-Adobe-3.0\r\n" + lines, "%!PS-Adobe-3.0\r\n" + lines, 'l'},
          Case{"page.pcl", "\033E" + lines, "\033E" + lines, 'l'}, Case{"page.bin", "\0"s + lines, "\0"s + lines, 'l'},
          Case{"dos.txt", lines, "first line\nsecond line\n", 'f'}}) {
        SCOPED_TRACE(file.name);
        std::string path = files_ / file.name;
        WriteFile(path, file.bytes);
        const int number = Print(path, {"-f"});
        EXPECT_TRUE(Spooled(number) == file.arrives);
        EXPECT_EQ(server_.WaitForPrintFormat(number, std::chrono::seconds(10)), file.print_command);
    }
}

TEST_F(LprWithLprng, UnknownQueueFailsWithTheServersRefusal) {
    std::string path = files_ / "letter.txt";
    WriteFile(path, "text\n");
    LprRun run;
    // The queue is named in capitals, but the refusal expected below gives it in small letters.
    run.args = {"-pNOSUCHQUEUE", "-s" + server_.address(), path};
    run.env["XDG_STATE_HOME"] = state_.path().string();
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_EQ(outcome.out, "");
    // LPRng's own words, after its refusal byte.
    EXPECT_NE(outcome.err.find("spool queue for 'nosuchqueue' does not exist"), std::string::npos) << outcome.err;
    // The server is new for this test, so a data file in its spool could come only from the
    // refused job.
    EXPECT_EQ(server_.DataFileCount(), 0);
}

// As other lprs take it: -P QUEUE@SERVER, here from the command line's
// vantrel-lpr, which names itself so.
TEST_F(LprWithLprng, VantrelLprTakesQueueAndServerTogetherAfterCapitalP) {
    std::string path = files_ / "letter.txt";
    WriteFile(path, "sent with -P\n");
    std::string vantrel_lpr = files_ / "vantrel-lpr";
    std::filesystem::create_symlink(LprPath(), vantrel_lpr);
    LprRun run;
    run.program = vantrel_lpr;
    run.args = {"-P", "PRN1@" + server_.address(), path};
    run.env["XDG_STATE_HOME"] = state_.path().string();
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err << "\nlpd:\n" << server_.Log();
    EXPECT_TRUE(outcome.out.starts_with("vantrel-lpr: sent " + path)) << outcome.out;
    EXPECT_EQ(Spooled(JobNumber(outcome)), "sent with -P\n");
}

TEST_F(LprWithLprng, ShortQueueStateComesBackAsTextLines) {
    std::string path = files_ / "letter.txt";
    WriteFile(path, "text\n");
    // Called for its wait, not for the bytes: the query below has to find the job already filed.
    Spooled(Print(path));

    lpd::ServerAddress server{"127.0.0.1", std::to_string(server_.port())};
    std::vector<std::string> lines;
    lpd::Result result = lpd::QueryShortQueueState(server, "PRN1", lpd::Timeouts{}, lines);
    ASSERT_TRUE(result.ok()) << result.message;
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("PRN1@")) << lines[0];
    // The blank in front keeps a count such as 11 from matching.
    EXPECT_NE(lines[0].find(" 1 job"), std::string::npos) << lines[0];
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
}

TEST_F(LprWithLprng, AJobQueuedBehindASlowOneWaitsForItAndBothArriveWhole) {
    // The first job reaches lpd through a slow link and takes about four time
    // limits; lpd holds the second job back until the first is in.
    constexpr auto kTimeLimit = std::chrono::seconds(1);
    // 1 MiB at 256 KiB a second takes 4 s against a limit of 1 s, so the first job can succeed
    // only if the limit does not cover the transfer as a whole.
    ThrottledProxy slow_link(server_.port(), 256 * 1024);
    std::string slow_path = files_ / "slow.txt";
    std::string slow_bytes;
    for (int i = 0; slow_bytes.size() < (1u << 20); ++i) slow_bytes += "slow line " + std::to_string(i) + "\n";
    WriteFile(slow_path, slow_bytes);
    std::string quick_path = files_ / "quick.txt";
    WriteFile(quick_path, "a short letter\n");

    auto run_to = [&](const std::string& server, const std::string& file) {
        LprRun run;
        run.args = {"-pPRN1", "-s" + server, file};
        run.env["XDG_STATE_HOME"] = state_.path().string();
        run.env["LPR_TIMEOUT"] = std::to_string(kTimeLimit.count());
        return run;
    };
    LprProcess first(run_to(slow_link.address(), slow_path));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the first job is under way by now
    // Goes straight to lpd and not through the slow link. It starts about 0.5 s into the 4 s and
    // should be held for some 3.5 s, which leaves room above the 2 s checked below.
    LprOutcome second = RunLpr(run_to(server_.address(), quick_path));
    LprOutcome first_outcome = first.Wait();

    EXPECT_EQ(first_outcome.exit_code, 0) << first_outcome.err;
    EXPECT_EQ(second.exit_code, 0) << second.err << "\nlpd:\n" << server_.Log();
    // It was held back for more than one time limit, and waited.
    EXPECT_GT(second.elapsed, 2 * kTimeLimit);
    EXPECT_EQ(Spooled(JobNumber(first_outcome)), slow_bytes);
    EXPECT_EQ(Spooled(JobNumber(second)), "a short letter\n");
}
}  // namespace
}  // namespace lpd_test
