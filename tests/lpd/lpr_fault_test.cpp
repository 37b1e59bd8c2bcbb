// SPDX-License-Identifier: Apache-2.0
// lpr against servers that fail or misbehave: every case ends within its
// deadline, with a non-zero exit and a message that says what happened.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_lpd_server.h"
#include "lpr_process.h"
#include "private_names.h"
#include "private_network.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

using namespace std::chrono_literals;

// Runs lpr against a port that refuses, names that cannot be resolved and a fake server that goes
// silent, closes or stops reading, and checks that it gives up in time with the right message.
// PrintTo makes the job file and runs lpr with this deadline as its LPR_TIMEOUT, and ExpectFailure
// judges the outcome. The faults of the fake server are rows of one parameterized test, each with
// a server of its own. The 2 s also stands as text in expected messages below, so both have to
// change together.
constexpr auto kDeadline = 2s;
// A server that holds an answer back gets a second deadline to answer a check
// on a connection of its own; then room for a loaded machine. A hang takes
// the runner's 30 s.
constexpr auto kEndsWithin = 2 * kDeadline + 3s;

LprOutcome PrintTo(const std::string& server, std::uint64_t file_size, const TempDir& dir) {
    std::string file = dir / "job.txt";
    MakeSparseFile(file, file_size);
    LprRun run;
    run.args = {"-pPRN1", "-s" + server, file};
    // count() gives "2" because kDeadline is held in seconds; in milliseconds the same line would
    // pass 2000.
    run.env["LPR_TIMEOUT"] = std::to_string(kDeadline.count());
    run.env["XDG_STATE_HOME"] = dir.path().string();
    return RunLpr(run);
}

// Uses EXPECT throughout, so one bad run reports its exit code, time and both streams together.
// The message may stand anywhere in stderr, but stdout has to be empty.
void ExpectFailure(const LprOutcome& outcome, const std::string& message) {
    EXPECT_FALSE(outcome.hung) << "lpr did not end";
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_LT(outcome.elapsed, kEndsWithin);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(message), std::string::npos) << "stderr: " << outcome.err;
}

TEST(LprFaults, ConnectionRefused) {
    // A bound socket that does not listen holds a port that refuses connections.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, which makes the kernel choose a free one; getsockname
    // then reads back which.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    TempDir dir;
    ExpectFailure(PrintTo("127.0.0.1:" + std::to_string(ntohs(address.sin_port)), 100, dir), "connection refused");
    // Held until lpr has ended, so that no other process can take the port and listen on it.
    close(fd);
}

// The lookups go to a name service of the test's own, in a network of its
// own: no name server is reachable there.
TEST(LprFaults, UnknownHost) {
    TempDir dir;
    std::string why_not;
    if (!EnterPrivateNetwork(why_not) || !UsePrivateNames(dir, "127.0.0.1 localhost\n", "files", why_not))
        GTEST_SKIP() << why_not;
    ExpectFailure(PrintTo("printer.invalid", 100, dir), "unknown host 'printer.invalid'");
}

TEST(LprFaults, NameServiceOutOfReachIsNotAnUnknownHost) {
    TempDir dir;
    std::string why_not;
    // With "dns" in place of "files" nobody can say that the name does not exist, so lpr has to
    // report a failed lookup and not an unknown host.
    if (!EnterPrivateNetwork(why_not) || !UsePrivateNames(dir, "127.0.0.1 localhost\n", "dns", why_not))
        GTEST_SKIP() << why_not;
    ExpectFailure(PrintTo("printer.example", 100, dir), "cannot look up host 'printer.example' at the moment");
}

struct Misbehaviour {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and no
    // two rows may share one.
    const char* name;
    FakeLpdBehaviour behaviour;
    std::uint64_t file_size;
    const char* message;
};

// GoogleTest finds this by name and signature when it prints a parameter; the three-argument
// PrintTo above is a separate overload.
void PrintTo(const Misbehaviour& misbehaviour, std::ostream* out) { *out << misbehaviour.name; }

class LprAgainstMisbehavingServer : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(LprAgainstMisbehavingServer, EndsInTimeWithAClearMessage) {
    FakeLpdServer server(GetParam().behaviour);
    TempDir dir;
    ExpectFailure(PrintTo(server.address(), GetParam().file_size, dir), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LprAgainstMisbehavingServer,
    ::testing::Values(
        Misbehaviour{"NoAcknowledgementOfTheRequest",
                     {.fault = Fault::Silent, .at = AckPoint::ReceiveJob},
                     100,
                     "no acknowledgement of the receive-job request within 2 s, and the server does not answer "
                     "a second connection (no answer to a queue state request within 2 s)"},
        Misbehaviour{"NoFinalAcknowledgement",
                     {.fault = Fault::Silent, .at = AckPoint::DataFile},
                     100,
                     "no acknowledgement of the data file within 2 s, and the server does not answer a second "
                     "connection (no answer to a queue state request within 2 s)"},
        Misbehaviour{"QueueRefused",
                     {.fault = Fault::WrongByte, .at = AckPoint::ReceiveJob, .refusal = "queue PRN1 is disabled"},
                     100,
                     "queue 'PRN1' rejected by the server: queue PRN1 is disabled"},
        Misbehaviour{"ControlFileRefused",
                     {.fault = Fault::WrongByte, .at = AckPoint::ControlFile, .refusal = "no room for the job"},
                     100,
                     "the server refused the job: no room for the job"},
        Misbehaviour{"ClosedInsteadOfFinalAcknowledgement",
                     {.fault = Fault::Close, .at = AckPoint::DataFile},
                     100,
                     "the server closed the connection instead of acknowledging the data file"},
        Misbehaviour{"ClosedInTheMiddleOfTheData",
                     {.fault = Fault::CloseInData, .keep_data = false},
                     32 << 20,
                     "connection lost while sending the data file"},
        Misbehaviour{"StopsReading",
                     {.fault = Fault::StopReading, .receive_buffer = 4096},
                     128 << 20,
                     "the server stopped taking the data file (nothing for 2 s)"},
        // Its acknowledgements come before the data, so they tell nothing:
        // the data file is sent only once the server's side has taken it all.
        Misbehaviour{"AcknowledgesEverythingFirstThenReadsOneKiBAndCloses",
                     {.fault = Fault::AcknowledgeEarlyAndClose, .receive_buffer = 4096},
                     20 << 10,
                     "connection lost while sending the data file"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lpd_test
