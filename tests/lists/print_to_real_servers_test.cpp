// SPDX-License-Identifier: Apache-2.0
// A printer and servers as real networks name them, typed into the dialogs,
// picked and printed to with Vantrel's own lpr: a queue "lp-1.x" on LPRng's
// lpd at "127.0.0.1:PORT", and the same queue at "[::1]:PORT". LPRng's lpd
// does not listen on an IPv6 address here (neither "::1%PORT" nor
// "[::1]%PORT" nor its ipv6 option makes it), so the IPv6 server is the
// tests' own small one.
#include "list_dialog_test_support.h"

#include "lpd/fake_lpd_server.h"
#include "lpd/lprng_server.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

using namespace listtest;

using RealServers = ListDialogTest;

constexpr const char* QUEUE = "lp-1.x";
constexpr const char* REPORT = "Quarterly report\n";

// File > Print, and the print's end: the item comes back.
void Print(HWND frame) {
    USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
    USER_EXPECT(robot::WaitUntil([&] { return !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED); }, 30000));
}

TEST_F(RealServers, AQueueNameAndServersWithAPortAreAddedSelectedAndPrintedTo) {
    lpd_test::LprngServer lprng(QUEUE);
    std::string whyNot;
    if (!lprng.Start(whyNot)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << whyNot;
    std::ofstream(dir + "/report.txt") << REPORT;
    // Vantrel's own lpr, with its job counter in the test's folder.
    setenv("PATH", (std::string(VANTREL_BIN_DIR) + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    setenv("LPR_TIMEOUT", "20", 1);
    // The program runs in a copy of this process that shares its lpd.
    GTEST_FLAG_SET(death_test_style, "fast");
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        std::snprintf(FetchPrintFileSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", dir.c_str());
        std::strcpy(FetchPrintFileSpec()->szFileName, "report.txt");
        {
            lpd_test::FakeLpdServer ipv6({.ipv6 = true});
            AddEntry(frame, IDM_ADDPRINTER, "Add remote printer", QUEUE, "Queue of the real server");
            AddEntry(frame, IDM_ADDSERVER, "Add  server", lprng.address(), "LPRng");
            AddEntry(frame, IDM_ADDSERVER, "Add  server", ipv6.address(), "IPv6 loopback");
            USER_EXPECT(Used(Servers()) ==
                        (Entries{{0, lprng.address() + " LPRng"}, {1, ipv6.address() + " IPv6 loopback"}}));

            SelectByPicking(frame, IDM_SELECTPRINTER, "Select remote printer",
                            std::string(QUEUE) + " Queue of the real server");
            SelectByPicking(frame, IDM_SELECTSERVER, "Select server", lprng.address() + " LPRng");
            Print(frame);
            std::optional<std::string> data = lprng.WaitForAnyDataFile(std::chrono::seconds(20));
            if (data != REPORT) UserFailed(__FILE__, __LINE__, "LPRng filed " + data.value_or("nothing") + lprng.Log());

            SelectByPicking(frame, IDM_SELECTSERVER, "Select server", ipv6.address() + " IPv6 loopback");
            Print(frame);
            USER_EXPECT(ipv6.WaitForJobs(1, std::chrono::seconds(20)));
            const lpd_test::ReceivedJob job = ipv6.jobs().at(0);
            USER_EXPECT(job.complete);
            USER_EXPECT(job.queue == QUEUE);
            USER_EXPECT(job.data == REPORT);
        }
        Exit(frame);
    });
}

}  // namespace
