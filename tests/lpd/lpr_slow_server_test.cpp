// lpr against a server that reads slowly but steadily: the job is not given up
// while the server keeps taking its bytes, however long the whole takes.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lpd_test
