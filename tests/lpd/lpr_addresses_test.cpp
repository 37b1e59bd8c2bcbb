// SPDX-License-Identifier: Apache-2.0
// A server name with several addresses: each gets its chance, so one that
// never answers does not keep the job from the one that does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_lpd_server.h"
#include "loopback_port.h"
#include "lpr_process.h"
#include "private_names.h"
#include "private_network.h"
#include "temp_dir.h"

namespace lpd_test {
namespace {

using namespace std::chrono_literals;

// A listener on [::1]:port whose queue of waiting connections is full: the
// system drops every further connection request, so it never answers.
class UnansweringIpv6Port {
public:
    // Takes the same port number on ::1 that the test uses on 127.0.0.1. Nothing calls accept, so
    // the one connection from filler_ stays in the queue, and with a backlog of 0 that is all
    // Linux lets wait there.
    explicit UnansweringIpv6Port(int port) {
        listener_ = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        address.sin6_port = htons(static_cast<uint16_t>(port));
        ok_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 0) == 0;
        filler_ = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The kernel completes this handshake without an accept, so connect returns as soon as the
        // place in the queue is taken.
        ok_ = ok_ && connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // The queue is full only while both sockets are open, so the object has to outlive the lpr run
    // it is meant for.
    ~UnansweringIpv6Port() {
        close(filler_);
        close(listener_);
    }
    bool ok() const { return ok_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    bool ok_ = false;
};

TEST(LprAddresses, AnUnansweringIpv6AddressDoesNotHoldUpAWorkingIpv4One) {
    TempDir dir;
    std::string why_not;
    if (!EnterPrivateNetwork(why_not) ||
        !UsePrivateNames(dir, "::1 printhost\n127.0.0.1 printhost\n", "files", why_not))
        GTEST_SKIP() << why_not;
    FakeLpdServer server;
    UnansweringIpv6Port unanswering(server.port());
    ASSERT_TRUE(unanswering.ok()) << "cannot hold [::1]:" << server.port();
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");

    LprRun run;
    run.args = {"-pPRN1", "-sprinthost:" + std::to_string(server.port()), file};
    // The limit is twice the 5 s allowed below: an lpr that spent its whole time on the IPv6
    // address first would fail the elapsed check even if the job arrived in the end.
    run.env["LPR_TIMEOUT"] = "10";
    run.env["XDG_STATE_HOME"] = dir.path().string();
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_LT(outcome.elapsed, 5s) << "the IPv4 address waited for the IPv6 one";
    ASSERT_TRUE(server.WaitForJobs(1, 5s));
    EXPECT_EQ(server.jobs().at(0).data, "page\n");
}

TEST(LprAddresses, WhenNoAddressTakesTheJobTheMessageNamesEachFamily) {
    TempDir dir;
    std::string why_not;
    if (!EnterPrivateNetwork(why_not) ||
        !UsePrivateNames(dir, "::1 printhost\n127.0.0.1 printhost\n", "files", why_not))
        GTEST_SKIP() << why_not;
    // Nothing listens on the IPv4 port; the IPv6 one never answers.
    int holder = -1;
    // The descriptor is closed only after lpr has ended; until then no other program can take the
    // port and accept the job.
    int port = BindLoopbackPort(holder);
    UnansweringIpv6Port unanswering(port);
    ASSERT_TRUE(unanswering.ok());
    std::string file = dir / "page.txt";
    WriteFile(file, "page\n");

    LprRun run;
    run.args = {"-pPRN1", "-sprinthost:" + std::to_string(port), file};
    run.env["LPR_TIMEOUT"] = "1";
    run.env["XDG_STATE_HOME"] = dir.path().string();
    LprOutcome outcome = RunLpr(run);
    EXPECT_EQ(outcome.exit_code, 1);
    // The two addresses fail differently, IPv6 by running out of the 1 s and IPv4 by an immediate
    // refusal, and the message must keep both reasons apart.
    EXPECT_NE(outcome.err.find("no connection within 1 s (IPv6: Connection timed out; IPv4: Connection refused)"),
              std::string::npos)
        << outcome.err;
    close(holder);
}

}  // namespace
}  // namespace lpd_test
