// SPDX-License-Identifier: Apache-2.0
// The remove-jobs request as a server receives it, and what comes back.
#include <gtest/gtest.h>

#include "fake_lpd_server.h"
#include "loopback_port.h"
#include "lpd/remove_jobs.h"

#include <unistd.h>

namespace lpd_test {
namespace {

using namespace std::chrono_literals;

// Runs lpd::RemoveJobs against a FakeLpdServer on loopback and checks both ends: the request as
// the server recorded it, and the answer or error that the caller gets.
lpd::ServerAddress At(int port) { return {"127.0.0.1", std::to_string(port)}; }

TEST(RemoveJobs, SendsQueueAgentAndJobsAndGivesBackTheServersAnswer) {
    struct Case {
        std::string answer;
        std::vector<std::string> jobs;
        std::string line;
    };
    for (const Case& c : {Case{"", {"840"}, "PRN1 ann 840"},
                          Case{"Printer PRN1@host:\n  checking perms 'ann@host+7'\n  no permissions 'ann@host+7'\n",
                               {"007", "12"},
                               "PRN1 ann 007 12"}}) {
        FakeLpdServer server({.remove_answer = c.answer});
        // Filled beforehand, so that the first case, whose answer is empty, shows that RemoveJobs
        // replaces the string and does not leave it or append to it.
        std::string answer = "left over";
        lpd::Result result = lpd::RemoveJobs(At(server.port()), "PRN1", "ann", c.jobs, lpd::Timeouts{}, answer);
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(answer, c.answer);
        ASSERT_TRUE(server.WaitForJobs(1, 5s));
        EXPECT_EQ(server.jobs()[0].command, '\x05');
        // The recorded queue holds the rest of the request line, agent and job numbers included;
        // 007 must keep its zeros.
        EXPECT_EQ(server.jobs()[0].queue, c.line);
    }
}

// A blank or a line end in any word would make the server read other jobs.
TEST(RemoveJobs, WordsThatCannotGoIntoTheRequestAreNotSent) {
    FakeLpdServer server;
    struct Case {
        std::string queue, agent;
        std::vector<std::string> jobs;
    };
    // Also refused are an empty agent, an empty job list, a job that is not a number and one of
    // seven digits, all with InvalidQueue even where the queue name is fine.
    for (const Case& c : {Case{"PRN1", "ann smith", {"1"}}, Case{"PRN1", "ann\n", {"1"}}, Case{"PRN 1", "ann", {"1"}},
                          Case{"PRN1", "", {"1"}}, Case{"PRN1", "ann", {}}, Case{"PRN1", "ann", {"1 2"}},
                          Case{"PRN1", "ann", {"all"}}, Case{"PRN1", "ann", {"1234567"}}}) {
        std::string answer;
        lpd::Result result = lpd::RemoveJobs(At(server.port()), c.queue, c.agent, c.jobs, lpd::Timeouts{}, answer);
        EXPECT_EQ(result.error, lpd::Error::InvalidQueue) << c.queue << "/" << c.agent;
    }
    // All the cases share one server, so a single wait at the end covers every one of them.
    EXPECT_FALSE(server.WaitForJobs(1, 200ms));
}

TEST(RemoveJobs, AServerThatIsNotThereFails) {
    int fd = -1;
    int port = BindLoopbackPort(fd);  // bound, not listening: connections are refused
    std::string answer;
    lpd::Result result = lpd::RemoveJobs(At(port), "PRN1", "ann", {"1"}, lpd::Timeouts{}, answer);
    // Held open until the call has returned, so that no other process can take the port and listen
    // on it.
    close(fd);
    EXPECT_EQ(result.error, lpd::Error::ConnectionRefused) << result.message;
}

}  // namespace
}  // namespace lpd_test
