// SPDX-License-Identifier: Apache-2.0
// File > Query remote printer as a user meets it: a printer and a server
// selected in their dialogs, the item, the worker that asks the server, and
// dialog 113 with what came back. The servers are the test's own, on loopback.
#include "app/app_test_support.h"

#include "config/config_blocks.h"
#include "lpd/fake_lpd_server.h"
#include "lpd/job.h"
#include "lpd/loopback_port.h"
#include "lpd/lprng_server.h"
#include "lpd/private_names.h"
#include "lpd/private_network.h"
#include "lpd/temp_dir.h"
#include "pm/help/viewer.h"
#include "resources/resource_ids.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace apptest;
namespace robot = pm::robot;
using lpd_test::AckPoint;
using lpd_test::FakeLpdBehaviour;
using lpd_test::FakeLpdServer;
using lpd_test::Fault;
using Rows = std::vector<std::string>;
using std::chrono::steady_clock;

constexpr const char* QUERY_TITLE = "Query Remote Printer Output";
constexpr int DEADLINE_SECONDS = 2;

bool QueryEnabled(HWND frame) { return !(robot::MenuItemAttributes(frame, IDM_QUERYPRINTER) & MIA_DISABLED); }

// Chooses the Select dialog's menu item, types the name and presses Enter.
void SelectIn(HWND frame, USHORT item, const char* title, const std::string& name) {
    USER_EXPECT(robot::ClickMenuItem(frame, item));
    USER_EXPECT(robot::WaitForWindow(title) != 0);
    robot::Type(name);
    robot::Key(VK_NEWLINE);
    USER_EXPECT(robot::WaitForWindowGone(title));
}

constexpr const char* SELECT_PRINTER_TITLE = "Select remote printer";
constexpr const char* SELECT_SERVER_TITLE = "Select server";

// Options > Printer > Select printer... and Options > Server > Select server...
void Select(HWND frame, const std::string& printer, const std::string& server) {
    SelectIn(frame, IDM_SELECTPRINTER, SELECT_PRINTER_TITLE, printer);
    SelectIn(frame, IDM_SELECTSERVER, SELECT_SERVER_TITLE, server);
}

// Chooses File > Query remote printer and waits for the dialog with the answer.
HWND Query(HWND frame) {
    USER_EXPECT(QueryEnabled(frame));
    USER_EXPECT(robot::ClickMenuItem(frame, IDM_QUERYPRINTER));
    HWND dialog = robot::WaitForWindow(QUERY_TITLE);
    USER_EXPECT(dialog != 0);
    return dialog;
}

Rows Listed(HWND dialog) { return robot::ListItems(WinWindowFromID(dialog, IDL_QUERYOUTPUT)); }

void ExpectListed(HWND dialog, const Rows& rows) {
    Rows listed = Listed(dialog);
    if (listed == rows) return;
    std::string shown;
    for (const std::string& row : listed) shown += "\n  [" + row + "]";
    UserFailed(__FILE__, __LINE__, "dialog 113 lists:" + shown);
}

void Continue(HWND dialog) {
    robot::Click(WinWindowFromID(dialog, IDC_CONTINUE));
    USER_EXPECT(robot::WaitForWindowGone(QUERY_TITLE));
    USER_EXPECT(!WinIsWindow(AppState.hab, dialog));
}

void Exit(HWND frame) { USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT)); }

class QueryTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setenv("LPR_TIMEOUT", std::to_string(DEADLINE_SECONDS).c_str(), 1);
        unsetenv("LPD_PORT");
    }
    // The server that the selected name "localhost" reaches.
    static void UsePort(int port) { setenv("LPD_PORT", std::to_string(port).c_str(), 1); }
};

TEST_F(QueryTest, TheItemIsEnabledOnlyWhileAPrinterAndAServerAreSelected) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    USER_EXPECT(!QueryEnabled(frame));
                    // A disabled item does nothing when clicked.
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_QUERYPRINTER));
                    robot::WaitIdle();
                    USER_EXPECT(AppState.selQueryStack == 0);  // no worker was started
                    SelectIn(frame, IDM_SELECTPRINTER, SELECT_PRINTER_TITLE, "PRN1");
                    USER_EXPECT(!QueryEnabled(frame));
                    SelectIn(frame, IDM_SELECTSERVER, SELECT_SERVER_TITLE, "localhost");
                    USER_EXPECT(QueryEnabled(frame));
                    // Select with an empty name, cancelled at its question, leaves no printer.
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_SELECTPRINTER));
                    USER_EXPECT(robot::WaitForWindow(SELECT_PRINTER_TITLE) != 0);
                    robot::Key(VK_NEWLINE);
                    HWND box = robot::WaitForMessageBox();
                    USER_EXPECT(box != 0);
                    USER_EXPECT(robot::AnswerMessageBox(box, MBID_CANCEL));
                    USER_EXPECT(robot::WaitForWindowGone(SELECT_PRINTER_TITLE));
                    USER_EXPECT(!QueryEnabled(frame));
                    SelectIn(frame, IDM_SELECTPRINTER, SELECT_PRINTER_TITLE, "PRN2");
                    USER_EXPECT(QueryEnabled(frame));
                    // New empties the selections.
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_NEW));
                    USER_EXPECT(!QueryEnabled(frame));
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Only a command that arrives while the item is disabled can find nothing selected.
TEST_F(QueryTest, AQueryWithoutSelectionsSaysWhatIsMissing) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    WinPostMsg(AppState.hwndClient, WM_COMMAND, MPFROMSHORT(IDM_QUERYPRINTER), nullptr);
                    HWND dialog = robot::WaitForWindow(QUERY_TITLE);
                    USER_EXPECT(dialog != 0);
                    ExpectListed(dialog,
                                 {"No printer is selected.  Choose one with Options > Printer > Select printer...",
                                  "No server is selected.  Choose one with Options > Server > Select server..."});
                    Continue(dialog);
                    USER_EXPECT(!QueryEnabled(frame));
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// The listing keeps the server's order: sorted, its heading would land among the jobs.
TEST_F(QueryTest, TheAnswerIsListedInTheServersOrderAndContinueClosesIt) {
    FakeLpdServer server(
        {.queue_states = {"Printer: PRN1@host\n Rank Owner Job Files\n1 zoe 7 z.txt\n2 ann 8 a.txt\n"}});
    UsePort(server.port());
    EXPECT_EXIT(
        RunVantrel([&server] {
            HWND frame = WaitForMainWindow();
            Select(frame, "PRN1", "localhost");
            HWND dialog = Query(frame);
            ExpectListed(dialog, {"Printer: PRN1@host", " Rank Owner Job Files", "1 zoe 7 z.txt", "2 ann 8 a.txt"});
            // The server notes the request once the program has left, which
            // may be after the program has listed the answer.
            USER_EXPECT(server.WaitForJobs(1, std::chrono::seconds(5)));
            USER_EXPECT(server.jobs().size() == 1);
            USER_EXPECT(server.jobs()[0].command == '\x04' && server.jobs()[0].queue == "PRN1");
            // F1 in the dialog shows its own panel.
            robot::Key(VK_F1);
            HWND viewer = robot::WaitForHelpViewer();
            USER_EXPECT(viewer != 0);
            USER_EXPECT(robot::ItemText(WinWindowFromID(viewer, FID_CLIENT), pm::kHelpPanelTitleId) == QUERY_TITLE);
            robot::Key(VK_ESC);
            USER_EXPECT(robot::WaitUntil([] { return robot::HelpViewer() == 0; }));
            Continue(dialog);
            USER_EXPECT(QueryEnabled(frame));
            Exit(frame);
        }),
        ::testing::ExitedWithCode(0), "");
}

TEST_F(QueryTest, AnEmptyAnswerShowsAnEmptyList) {
    FakeLpdServer server({.queue_states = {"\n\n"}});
    UsePort(server.port());
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    HWND dialog = Query(frame);
                    ExpectListed(dialog, {});
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Closing the dialog only hides it; the next query shows the same dialog
// with the new answer, as does a query while it is shown. After Continue the
// next query opens a new one.
TEST_F(QueryTest, ClosingHidesTheDialogAndTheNextQueryShowsItRefilled) {
    FakeLpdServer server({.queue_states = {"first answer\n", "second answer\n", "third answer\n", "fourth answer\n"}});
    UsePort(server.port());
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    HWND dialog = Query(frame);
                    ExpectListed(dialog, {"first answer"});
                    robot::Key(VK_F4, KC_ALT);
                    USER_EXPECT(robot::WaitForWindowGone(QUERY_TITLE));
                    USER_EXPECT(WinIsWindow(AppState.hab, dialog));
                    USER_EXPECT(robot::WaitUntil([&] { return QueryEnabled(frame); }));
                    USER_EXPECT(Query(frame) == dialog);
                    ExpectListed(dialog, {"second answer"});
                    USER_EXPECT(robot::WaitUntil([&] { return QueryEnabled(frame); }));
                    USER_EXPECT(Query(frame) == dialog);
                    USER_EXPECT(robot::WaitUntil([&] { return Listed(dialog) == Rows{"third answer"}; }));
                    // Shown again, it takes the keys: Tab goes from the list to Continue.
                    robot::Key(VK_TAB);
                    USER_EXPECT(robot::Focus() == WinWindowFromID(dialog, IDC_CONTINUE));
                    robot::Key(VK_NEWLINE);
                    USER_EXPECT(robot::WaitForWindowGone(QUERY_TITLE));
                    USER_EXPECT(!WinIsWindow(AppState.hab, dialog));
                    USER_EXPECT(robot::WaitUntil([&] { return QueryEnabled(frame); }));
                    HWND another = Query(frame);
                    ExpectListed(another, {"fourth answer"});
                    Continue(another);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(QueryTest, LongLinesGoOnInTheNextRowsAndTheLastRowCountsWhatIsLeftOut) {
    std::string longLine = std::string(90, 'a') + std::string(90, 'b') + "tail";
    std::string answer = longLine + "\n1\tann\ta.txt\n";
    for (int job = 1; job <= 130; ++job) answer += "job " + std::to_string(job) + "\n";
    FakeLpdServer server({.queue_states = {answer}});
    UsePort(server.port());
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    HWND dialog = Query(frame);
                    Rows rows = {std::string(90, 'a'), std::string(90, 'b'), "tail", "1       ann     a.txt"};
                    for (int job = 1; job <= 123; ++job) rows.push_back("job " + std::to_string(job));
                    rows.push_back("(7 more lines left out)");
                    ExpectListed(dialog, rows);
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// While the worker waits for a silent server the window stays live, the item
// is disabled and a query command that arrives anyway starts no second one.
TEST_F(QueryTest, ASilentServerIsGivenUpAtItsDeadlineAndASecondQueryMeanwhileDoesNothing) {
    FakeLpdServer server({.fault = Fault::Silent, .at = AckPoint::QueueState});
    UsePort(server.port());
    EXPECT_EXIT(RunVantrel([&server] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    auto start = steady_clock::now();
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_QUERYPRINTER));
                    USER_EXPECT(!QueryEnabled(frame));
                    USER_EXPECT(robot::WaitUntil([] { return WinIsWindow(AppState.hab, AppState.hwndQueryObject); }));
                    HWND worker = AppState.hwndQueryObject;
                    WinPostMsg(AppState.hwndClient, WM_COMMAND, MPFROMSHORT(IDM_QUERYPRINTER), nullptr);
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
                    USER_EXPECT(robot::WaitForWindow("Vantrel 0.1") != 0);
                    robot::Key(VK_NEWLINE);
                    USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
                    HWND dialog = robot::WaitForWindow(QUERY_TITLE, (DEADLINE_SECONDS + 5) * 1000);
                    USER_EXPECT(dialog != 0);
                    USER_EXPECT(steady_clock::now() - start >= std::chrono::seconds(DEADLINE_SECONDS));
                    ExpectListed(dialog,
                                 {"The queue of printer PRN1 on server localhost could not be read.",
                                  "localhost did not answer in time: the server's answer did not end within 2 s."});
                    USER_EXPECT(AppState.hwndQueryObject == worker);
                    USER_EXPECT(robot::WaitUntil([&] { return QueryEnabled(frame); }));
                    USER_EXPECT(server.WaitForJobs(1, std::chrono::seconds(5)));
                    USER_EXPECT(server.jobs().size() == 1);
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

struct Failure {
    const char* name;
    // Sets up what the server name reaches and returns the name, or nothing
    // with the reason when that cannot be done here.
    std::string (*server)(std::string& whyNot);
    // What the dialog lists then.
    Rows (*rows)();
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

std::string RefusingServer(std::string&) {
    int fd = -1;
    // The socket stays bound, and so the port refusing, for the rest of this process.
    setenv("LPD_PORT", std::to_string(lpd_test::BindLoopbackPort(fd)).c_str(), 1);
    return "localhost";
}

// In a network and a name service of its own the name is looked up in a
// hosts file of the test's only, where the machine's name server might know
// the name or take its time.
std::string UnknownServer(std::string& whyNot) {
    lpd_test::TempDir names;
    return lpd_test::EnterPrivateNetwork(whyNot) &&
                   lpd_test::UsePrivateNames(names, "127.0.0.1 localhost\n", "files", whyNot)
               ? "nosuchserver"
               : "";
}

class QueryFailure : public QueryTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(QueryFailure, IsShownInRowsThatSayWhatHappened) {
    std::string whyNot;
    std::string server = GetParam().server(whyNot);
    if (server.empty()) GTEST_SKIP() << whyNot;
    EXPECT_EXIT(RunVantrel([&server] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", server);
                    HWND dialog = Query(frame);
                    ExpectListed(dialog, GetParam().rows());
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryFailure,
    ::testing::Values(
        Failure{"Refused", RefusingServer,
                [] {
                    return Rows{"The queue of printer PRN1 on server localhost could not be read.",
                                "localhost refused the connection: no print server takes requests on its port " +
                                    std::string(std::getenv("LPD_PORT")) + "."};
                }},
        Failure{"UnknownHost", UnknownServer,
                [] {
                    return Rows{"The queue of printer PRN1 on server nosuchserver could not be read.",
                                "No computer named nosuchserver is known on the network.  Check the server's name."};
                }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return info.param.name; });

// A real LPRng lpd, with printing stopped, keeps both jobs in its queue.
TEST_F(QueryTest, TheJobsInARealServersQueueAreListedWithTheirFileNamesInOrder) {
    lpd_test::LprngServer lprng;
    std::string whyNot;
    if (!lprng.Start(whyNot)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << whyNot;
    lpd_test::TempDir files;
    for (const char* name : {"first report.txt", "second.txt"}) {
        std::string path = files / name;
        lpd_test::WriteFile(path, "text\n");
        lpd::JobReceipt receipt;
        lpd::Result sent =
            lpd::SendPrintJob({"127.0.0.1", std::to_string(lprng.port())}, {"PRN1", path}, lpd::Timeouts{}, receipt);
        ASSERT_TRUE(sent.ok()) << sent.message;
        ASSERT_TRUE(lprng.WaitForDataFile(receipt.number, std::chrono::seconds(10))) << lprng.Log();
    }
    UsePort(lprng.port());
    // The program runs in a copy of this process that shares its lpd, which
    // ends with the test.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    HWND dialog = Query(frame);
                    Rows rows = Listed(dialog);
                    auto rowWith = [&rows](const std::string& text) {
                        for (size_t row = 0; row < rows.size(); ++row) {
                            if (rows[row].find(text) != std::string::npos) return static_cast<int>(row);
                        }
                        return -1;
                    };
                    USER_EXPECT(!rows.empty() && rows[0].starts_with("Printer: PRN1@"));
                    int first = rowWith("first report.txt");
                    int second = rowWith("second.txt");
                    USER_EXPECT(first > 0 && second > first);
                    USER_EXPECT(robot::SavePng(dialog, std::string(VANTREL_BIN_DIR) + "/../tests/query_output.png"));
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
