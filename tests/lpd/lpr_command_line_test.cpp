// How lpr's command line and environment choose the queue and the server, and
// what lpr says (or does not say) about the job.
#include <gtest/gtest.h>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

struct Destination {
  const char* name;
  std::vector<std::string> args;  // "ADDR" and "PORT" stand for the test server's
  std::map<std::string, std::optional<std::string>> env;
  bool ipv6;
  const char* queue;  // as the server receives it
};

void PrintTo(const Destination& destination, std::ostream* out) { *out << destination.name; }

std::string Substitute(std::string text, const FakeLpdServer& server) {
  for (auto [placeholder, value] : {std::pair<std::string, std::string>{"ADDR", server.address()},
                                    {"PORT", std::to_string(server.port())}}) {
    if (auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
  }
  return text;
}

class LprChoosesDestination : public ::testing::TestWithParam<Destination> {};

TEST_P(LprChoosesDestination, JobReachesTheQueue) {
  const Destination& destination = GetParam();
  FakeLpdServer server({.ipv6 = destination.ipv6});
  TempDir dir;
  std::string file = dir / "note.txt";
  WriteFile(file, "hello\n");
  LprRun run;
  for (const std::string& arg : destination.args) run.args.push_back(Substitute(arg, server));
  run.args.push_back(file);
  for (const auto& [name, value] : destination.env)
    run.env[name] = value ? std::optional(Substitute(*value, server)) : value;
  run.env["XDG_STATE_HOME"] = dir.path().string();

  LprOutcome outcome = RunLpr(run);
  EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
  ASSERT_TRUE(server.WaitForJobs(1, std::chrono::seconds(5)));
  ReceivedJob job = server.jobs().at(0);
  EXPECT_EQ(job.queue, destination.queue);
  EXPECT_TRUE(job.complete);
  EXPECT_EQ(job.data, "hello\n");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LprChoosesDestination,
    ::testing::Values(
        Destination{"ValuesJoinedToOptions", {"-pQ1", "-sADDR"}, {}, false, "Q1"},
        Destination{"ValuesAsSeparateArguments", {"-p", "Q2", "-s", "ADDR"}, {}, false, "Q2"},
        Destination{"FlagsTogether", {"-nfpQ3", "-sADDR"}, {}, false, "Q3"},
        Destination{"QueueFromPrinter", {"-sADDR"}, {{"PRINTER", "Q4"}}, false, "Q4"},
        Destination{"QueueDefaultsToLp", {"-sADDR"}, {}, false, "lp"},
        Destination{"ServerAndPortFromEnvironment",
                    {"-pQ5"}, {{"LPD_SERVER", "127.0.0.1"}, {"LPD_PORT", "PORT"}}, false, "Q5"},
        Destination{"PortFromEnvironmentForServerOption", {"-pQ6", "-s127.0.0.1"}, {{"LPD_PORT", "PORT"}}, false, "Q6"},
        Destination{"PortInServerOptionBeatsEnvironment",
                    {"-pQ7", "-sADDR"}, {{"LPD_SERVER", "printer.invalid"}, {"LPD_PORT", "1"}}, false, "Q7"},
        Destination{"LocalhostByDefault", {"-pQ8"}, {{"LPD_PORT", "PORT"}}, false, "Q8"},
        Destination{"Ipv6AddressInBrackets", {"-pQ9", "-sADDR"}, {}, true, "Q9"},
        Destination{"BareIpv6Address", {"-pQ10", "-s", "::1"}, {{"LPD_PORT", "PORT"}}, true, "Q10"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LprMessages, OneLineOnSuccessErrorsOnStandardErrorNothingWithN) {
  FakeLpdServer server;
  TempDir dir;
  std::string file = dir / "note.txt";
  WriteFile(file, "hello\n");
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
  std::string number = server.jobs()[0].control_command.substr(server.jobs()[0].control_command.find("cfA") + 3, 3);
  EXPECT_EQ(sent.out, "lpr: sent " + file + " (6 bytes) to queue PRN1 on " + server.address() + " as job " + number +
                          "; the server accepted it\n");
  EXPECT_EQ(sent.err, "");

  LprOutcome refused = run({"-pPRN1", "-s127.0.0.1:1"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("connection refused"), std::string::npos) << refused.err;

  for (const auto& quiet : {run({"-n", "-pPRN1", "-s" + server.address()}), run({"-n", "-pPRN1", "-s127.0.0.1:1"}),
                            run({"-n", "-x"})}) {
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
  }
  EXPECT_EQ(run({"-n", "-pPRN1", "-s" + server.address()}).exit_code, 0);
  EXPECT_EQ(run({"-n", "-pPRN1", "-s127.0.0.1:1"}).exit_code, 1);
}

TEST(LprMessages, HelpAndUsageErrors) {
  LprOutcome help = RunLpr({.args = {"--help"}});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: lpr [-n] [-f] [-pQUEUE] [-sSERVER] FILE\n")) << help.out;

  struct Wrong {
    std::vector<std::string> args;
    const char* message;
  };
  for (const Wrong& wrong : {Wrong{{"-x", "f"}, "unknown option -x"},
                             Wrong{{"-p"}, "option -p needs a value"},
                             Wrong{{"-pQ"}, "no file given"},
                             Wrong{{"a", "b"}, "only one file can be sent"},
                             Wrong{{"-p", "two words", "f"}, "invalid queue name 'two words'"},
                             Wrong{{"-s", "host:99999", "f"}, "invalid port '99999'"}}) {
    LprOutcome outcome = RunLpr({.args = wrong.args});
    EXPECT_EQ(outcome.exit_code, 2) << wrong.message;
    EXPECT_TRUE(outcome.err.starts_with(std::string("lpr: ") + wrong.message + "\nUsage: lpr")) << outcome.err;
  }
}

}  // namespace
}  // namespace lpd_test
