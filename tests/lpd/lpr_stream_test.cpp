// SPDX-License-Identifier: Apache-2.0
// lpr on what is not a plain file with a size: a FIFO, a file of the system
// that says it holds nothing, a device that never ends. Each prints what it
// gives, or ends within the job's time limit or its room, saying why.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

using namespace std::chrono_literals;

LprRun PrintRun(const FakeLpdServer& server, const TempDir& dir, const std::string& file) {
    LprRun run;
    run.args = {"-pPRN1", "-s" + server.address(), file};
    run.env["XDG_STATE_HOME"] = dir.path().string();
    run.env["TMPDIR"] = dir.path().string();
    run.env["LPR_TIMEOUT"] = "1";
    run.limit = 20s;
    return run;
}

TEST(LprStream, AFifoThatNoOneWritesEndsTheJobWithinItsTimeLimit) {
    FakeLpdServer server;
    TempDir dir;
    const std::string fifo = dir / "nobody writes";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    LprOutcome outcome = RunLpr(PrintRun(server, dir, fifo));
    EXPECT_FALSE(outcome.hung) << "lpr waited for a writer for good";
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.err.find("nothing came from " + fifo + " for 1 s; nothing was sent"), std::string::npos)
        << outcome.err;
    EXPECT_FALSE(server.WaitForJobs(1, 200ms)) << "a connection was made";
}

TEST(LprStream, AFifoPrintsWhatItsWriterWrote) {
    FakeLpdServer server;
    TempDir dir;
    const std::string fifo = dir / "pages";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    LprRun run = PrintRun(server, dir, fifo);
    run.env["LPR_TIMEOUT"] = "10";
    LprProcess lpr(run);
    // Opening for writing waits until lpr has the FIFO open for reading.
    const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(write(writer, "first page\n", 11), 11);
    EXPECT_EQ(write(writer, "second page\n", 12), 12);
    close(writer);
    LprOutcome outcome = lpr.Wait();
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    ASSERT_TRUE(server.WaitForJobs(1, 5s));
    EXPECT_EQ(server.jobs().at(0).data, "first page\nsecond page\n");
}

// The system's own files under /proc tell a size of 0 and hold text all the same.
TEST(LprStream, AFileWhoseSizeSaysNothingIsReadToItsEnd) {
    FakeLpdServer server;
    TempDir dir;
    struct stat info {};
    ASSERT_EQ(stat("/proc/self/status", &info), 0);
    ASSERT_EQ(info.st_size, 0);
    LprOutcome outcome = RunLpr(PrintRun(server, dir, "/proc/self/status"));
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    ASSERT_TRUE(server.WaitForJobs(1, 5s));
    const ReceivedJob job = server.jobs().at(0);
    EXPECT_TRUE(job.complete);
    EXPECT_TRUE(job.data.starts_with("Name:\tlpr\n")) << job.data.substr(0, 40);
    EXPECT_NE(job.data.find("\nPid:\t"), std::string::npos);
}

// lpr run in a mount namespace of its own, with a tmpfs of `size` as its
// temporary folder; false with `why_not` when this machine cannot do that.
bool MayGiveATemporaryFolderOfItsOwn(std::string& why_not) {
    if (geteuid() != 0) {
        why_not = "mounting a temporary folder of lpr's own needs root";
        return false;
    }
    if (RunLpr({.program = "/usr/bin/unshare", .args = {"--mount", "true"}}).exit_code != 0) {
        why_not = "no mount namespace to be had here";
        return false;
    }
    return true;
}

TEST(LprStream, AStreamThatNeverEndsStopsAtHalfTheFreeSpaceOfTheTemporaryFolder) {
    std::string why_not;
    if (!MayGiveATemporaryFolderOfItsOwn(why_not)) GTEST_SKIP() << why_not;
    FakeLpdServer server;
    TempDir dir;
    const std::string spool = dir / "spool";
    std::filesystem::create_directory(spool);
    LprRun run = PrintRun(server, dir, "/dev/zero");
    run.program = "/usr/bin/unshare";
    run.args = {"--mount",  "--propagation",
                "private",  "/bin/sh",
                "-c",       "mount -t tmpfs -o size=16m lpr-spool \"$TMPDIR\" && exec \"$@\"",
                "sh",       LprPath(),
                "-pPRN1",   "-s" + server.address(),
                "/dev/zero"};
    run.env["TMPDIR"] = spool;
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 1);
    // Half of what is free of the 16 MiB when the spool starts, in whole MiB:
    // 8, or 7 when a few blocks were in use by then (seen under ThreadSanitizer).
    const std::string said = "cannot spool /dev/zero: it went on past ";
    const std::string::size_type at = outcome.err.find(said);
    ASSERT_NE(at, std::string::npos) << outcome.err;
    const int mib = std::atoi(outcome.err.c_str() + at + said.size());
    EXPECT_TRUE(mib == 7 || mib == 8) << outcome.err;
    EXPECT_NE(outcome.err.find(" MiB, half the space free in " + spool + "; nothing was sent"), std::string::npos)
        << outcome.err;
    EXPECT_TRUE(std::filesystem::is_empty(spool));
    EXPECT_FALSE(server.WaitForJobs(1, 200ms)) << "a connection was made";
}

}  // namespace
}  // namespace lpd_test
