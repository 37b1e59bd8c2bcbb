// What lpr sends as a print job: the names and numbers of its files, the
// control file, the data, and the port it comes from.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "fake_lpd_server.h"
#include "lpd/control_file.h"
#include "lpr_process.h"
#include "private_network.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

using namespace std::chrono_literals;

LprRun PrintRun(const FakeLpdServer& server, const TempDir& state, const std::string& file,
                std::vector<std::string> options = {}) {
  LprRun run;
  run.args = std::move(options);
  run.args.insert(run.args.end(), {"-pPRN1", "-s" + server.address(), file});
  run.env["XDG_STATE_HOME"] = state.path().string();
  return run;
}

// "NNNhost" from a control file command such as "123 cfA042host".
std::string NameSuffix(const std::string& command, const char* kind) {
  auto at = command.find(kind);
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
  for (int i = 0; i < 8; ++i) together.push_back(std::make_unique<LprProcess>(PrintRun(server, dir, file)));
  for (auto& process : together) EXPECT_EQ(process->Wait().exit_code, 0);

  ASSERT_TRUE(server.WaitForJobs(11, 10s));
  std::set<std::string> numbers;
  for (const ReceivedJob& job : server.jobs()) {
    std::string suffix = NameSuffix(job.control_command, "cfA");
    ASSERT_GE(suffix.size(), 4u) << job.control_command;
    EXPECT_EQ(NameSuffix(job.data_command, "dfA"), suffix);
    numbers.insert(suffix.substr(0, 3));
  }
  EXPECT_EQ(numbers.size(), 11u);
}

struct Format {
  const char* name;
  std::vector<std::string> options;
  char print_command;
  std::string arrives;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class LprJobFormat : public ::testing::TestWithParam<Format> {};

TEST_P(LprJobFormat, ControlFileDescribesTheDataFile) {
  FakeLpdServer server;
  TempDir dir;
  std::string file = dir / "my report.txt";
  WriteFile(file, "line one\r\nline two\r\n\x1a");
  LprOutcome outcome = RunLpr(PrintRun(server, dir, file, GetParam().options));
  ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
  ASSERT_TRUE(server.WaitForJobs(1, 5s));
  ReceivedJob job = server.jobs().at(0);

  std::string suffix = NameSuffix(job.control_command, "cfA");
  std::string data_name = "dfA" + suffix;
  EXPECT_EQ(suffix.substr(3), lpd::LocalHostName());
  EXPECT_EQ(job.control_file, "H" + lpd::LocalHostName() + "\nP" + lpd::LocalUserName() +
                                  "\nJmy report.txt\nNmy report.txt\n" + GetParam().print_command + data_name +
                                  "\nU" + data_name + "\n");
  EXPECT_EQ(job.control_command, std::to_string(job.control_file.size()) + " cfA" + suffix);
  EXPECT_EQ(job.data_command, std::to_string(GetParam().arrives.size()) + " " + data_name);
  EXPECT_EQ(job.data, GetParam().arrives);
  EXPECT_TRUE(job.complete);
}

INSTANTIATE_TEST_SUITE_P(Formats, LprJobFormat,
                         ::testing::Values(Format{"AsItIs", {}, 'l', "line one\r\nline two\r\n\x1a"},
                                           Format{"UnixFormat", {"-f"}, 'f', "line one\nline two\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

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
  for (const Problem& problem :
       {Problem{dir / "missing.txt", {}, "cannot read " + (dir / "missing.txt") + ": No such file or directory"},
        Problem{dir.path().string(), {}, "cannot read " + dir.path().string() + ": not a regular file"},
        Problem{dir / "empty.txt", {}, dir / "empty.txt" + " is empty; nothing was sent"},
        Problem{dir / "only ctrl-z.txt", {"-f"}, dir / "only ctrl-z.txt" + " is empty; nothing was sent"}}) {
    LprOutcome outcome = RunLpr(PrintRun(server, dir, problem.file, problem.options));
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_NE(outcome.err.find(problem.message), std::string::npos) << outcome.err;
  }
  EXPECT_FALSE(server.WaitForJobs(1, 500ms)) << "a connection was made";
}

// Holds the ports from `first` to `last`, as earlier clients would.
class HeldPorts {
 public:
  HeldPorts(int first, int last) {
    for (int port = first; port <= last; ++port) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port));
      // A port that will not bind is in use already, which serves as well.
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fds_.push_back(fd);
    }
  }
  ~HeldPorts() {
    for (int fd : fds_) close(fd);
  }

 private:
  std::vector<int> fds_;
};

TEST(LprJob, ComesFromAReservedPortWhenItMayBindOne) {
  if (geteuid() != 0) GTEST_SKIP() << "binding reserved ports and changing user need root";
  // Reserved ports that other tests' connections left in TIME_WAIT stay out of the way.
  std::string why_not;
  if (!EnterPrivateNetwork(why_not)) GTEST_SKIP() << why_not;
  FakeLpdServer server;
  TempDir dir;
  chmod(dir.path().c_str(), 0755);  // for the unprivileged run
  std::string file = dir / "page.txt";
  WriteFile(file, "page\n");

  struct Case {
    const char* name;
    std::optional<uid_t> as_user;
    int held_up_to;  // reserved ports 721 to this one are in use; 720: none
    int lowest, highest;
  };
  for (const Case& c : {Case{"root", std::nullopt, 720, 721, 731},
                        Case{"root, 721 in use", std::nullopt, 721, 722, 731},
                        Case{"root, all reserved ports in use", std::nullopt, 731, 1024, 65535},
                        Case{"unprivileged user", 65534, 720, 1024, 65535}}) {
    SCOPED_TRACE(c.name);
    std::size_t before = server.jobs().size();
    HeldPorts held(721, c.held_up_to);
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

}  // namespace
}  // namespace lpd_test
