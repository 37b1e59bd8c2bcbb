// SPDX-License-Identifier: Apache-2.0
// lpr against a server that reads slowly but steadily: the job is not given up
// while the server keeps taking its bytes, however long the whole takes.
#include <gtest/gtest.h>

#include <thread>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"
#include "throttled_proxy.h"

namespace lpd_test {
namespace {

using namespace std::chrono_literals;

TEST(LprSlowServer, AJobTakenSlowlyButSteadilyArrivesWhole) {
    // The server takes the 1 MiB job in about 4 s, four times every time limit.
    FakeLpdServer server;
    ThrottledProxy slow_link(server.port(), 256 * 1024);
    TempDir dir;
    std::string file = dir / "long.txt";
    std::string bytes;
    for (int i = 0; bytes.size() < (1u << 20); ++i) bytes += "line " + std::to_string(i) + "\n";
    bytes.resize(1u << 20);
    WriteFile(file, bytes);

    LprRun run;
    run.args = {"-pPRN1", "-s" + slow_link.address(), file};
    run.env["LPR_TIMEOUT"] = "1";
    run.env["XDG_STATE_HOME"] = dir.path().string();
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    ASSERT_TRUE(server.WaitForJobs(1, 5s));
    ReceivedJob job = server.jobs().at(0);
    EXPECT_TRUE(job.complete);
    EXPECT_TRUE(job.data == bytes) << job.data.size() << " of " << bytes.size() << " bytes arrived";
}

TEST(LprSlowServer, AFileCutShortWhileItIsSentFailsTheJobWithAMessage) {
    FakeLpdServer server({.keep_data = false});
    ThrottledProxy slow_link(server.port(), 1 << 20);
    TempDir dir;
    std::string file = dir / "long.txt";
    std::string line = "some text\r\n";
    std::string text;
    while (text.size() < (8u << 20)) text += line;
    WriteFile(file, text);

    LprRun run;
    run.args = {"-f", "-pPRN1", "-s" + slow_link.address(), file};
    run.env["XDG_STATE_HOME"] = dir.path().string();
    LprProcess lpr(run);
    std::this_thread::sleep_for(1s);  // lpr is in the middle of the data by now
    WriteFile(file, "");
    LprOutcome outcome = lpr.Wait();
    EXPECT_EQ(outcome.exit_code, 1) << "killed by a signal: " << outcome.hung;
    EXPECT_NE(outcome.err.find(file + " changed while it was being sent"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace lpd_test
