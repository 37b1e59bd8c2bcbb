// SPDX-License-Identifier: Apache-2.0
// File > Query remote printer as a user meets it: a printer and a server
// selected in their dialogs, the item, the worker that asks the server, and
// dialog 113 with what came back. The servers are the test's own, on loopback.
#include "app/app_test_support.h"

#include "config/config_blocks.h"
#include "lpd/fake_lpd_server.h"
#include "lpd/control_file.h"
#include "lpd/job.h"
#include "lpd/loopback_port.h"
#include "lpd/lpr_process.h"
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
        // The dialog asks again by itself only in the tests about that: the
        // others see each answer they wait for.
        setenv("VANTREL_QUERY_INTERVAL", "86400000", 1);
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

// No text is no queue listing: the user is told what came instead of being
// shown an empty list, which would look like an empty queue.
TEST_F(QueryTest, AnAnswerWithNoTextSaysSo) {
    FakeLpdServer server({.queue_states = {"", "\n \t\n"}});
    UsePort(server.port());
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    HWND dialog = Query(frame);
                    ExpectListed(dialog, {"The server localhost sent nothing about the queue of printer PRN1."});
                    Continue(dialog);
                    USER_EXPECT(robot::WaitUntil([&] { return QueryEnabled(frame); }));
                    dialog = Query(frame);
                    ExpectListed(dialog,
                                 {"The server localhost sent only blank lines about the queue of printer PRN1."});
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// ---- Answers that do not come to their end ------------------------------------

std::string NumberedJobs(int from, int to) {
    std::string lines;
    for (int job = from; job <= to; ++job) lines += "job " + std::to_string(job) + "\n";
    return lines;
}

Rows NumberedRows(int from, int to, const std::string& suffix = "") {
    Rows rows;
    for (int job = from; job <= to; ++job) rows.push_back("job " + std::to_string(job) + suffix);
    return rows;
}

Rows With(Rows rows, const std::vector<std::string>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

const std::string CUT_NOTE = "(More lines left out: the answer went on past 1 MiB, and the rest was not read.)";
const std::string HELD_NOTE = "(The server did not end its answer within 2 s: this is what came by then.)";

struct UnendedAnswer {
    const char* name;
    FakeLpdBehaviour server;
    Rows rows;
};

void PrintTo(const UnendedAnswer& c, std::ostream* out) { *out << c.name; }

class QueryUnendedAnswer : public QueryTest, public ::testing::WithParamInterface<UnendedAnswer> {};

// What came is shown, and the last row says how the answer ended: a server
// that answers and keeps the connection open loses nothing, and an answer
// too long to read whole is not counted as if it were whole.
TEST_P(QueryUnendedAnswer, ShowsWhatCameAndSaysHowItEnded) {
    FakeLpdServer server(GetParam().server);
    UsePort(server.port());
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_QUERYPRINTER));
                    HWND dialog = robot::WaitForWindow(QUERY_TITLE, (DEADLINE_SECONDS + 10) * 1000);
                    USER_EXPECT(dialog != 0);
                    ExpectListed(dialog, GetParam().rows);
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// 41,943 lines of 25 bytes make a little over 1 MiB; four times that is 4 MiB.
const std::string FOUR_MIB = [] {
    std::string answer;
    for (int job = 1; answer.size() < 4 * 1024 * 1024; ++job) answer += "job " + std::to_string(job) + " of many.txt\n";
    return answer;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, QueryUnendedAnswer,
    ::testing::Values(
        UnendedAnswer{"AnsweredThenHeld",
                      {.queue_states = {"Printer: PRN1@host\n1 ann 7 a.txt\n"}, .hold_after_queue_state = true},
                      {"Printer: PRN1@host", "1 ann 7 a.txt", HELD_NOTE}},
        UnendedAnswer{"HeldPastTheRows",
                      {.queue_states = {NumberedJobs(1, 200)}, .hold_after_queue_state = true},
                      With(NumberedRows(1, 126), {"(74 more lines left out)", HELD_NOTE})},
        UnendedAnswer{"FourMiB", {.queue_states = {FOUR_MIB}}, With(NumberedRows(1, 127, " of many.txt"), {CUT_NOTE})},
        UnendedAnswer{"Flood", {.flood_queue_state = true}, With(NumberedRows(1, 127, " flood.txt"), {CUT_NOTE})}),
    [](const ::testing::TestParamInfo<UnendedAnswer>& info) { return info.param.name; });

// The window closes while the worker is still waiting, and the worker ends
// after the window's blocks are gone: it leaves them to the main thread,
// which has none by then, and the process ends cleanly once it has.
TEST_F(QueryTest, TheWindowClosesWhileTheQueryWorkerEnds) {
    FakeLpdServer server({.queue_states = {"Printer: PRN1@host\n"}, .hold_after_queue_state = true});
    UsePort(server.port());
    EXPECT_EXIT(
        RunVantrel(
            [] {
                HWND frame = WaitForMainWindow();
                Select(frame, "PRN1", "localhost");
                USER_EXPECT(robot::ClickMenuItem(frame, IDM_QUERYPRINTER));
                USER_EXPECT(robot::WaitUntil([] { return WinIsWindow(AppState.hab, AppState.hwndQueryObject); }));
                Exit(frame);
            },
            true),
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

// ---- The answer kept current ----------------------------------------------------

namespace queue_kept {

// A listing as LPRng words it, with jobs `from` to `to` (job N is fN.txt).
std::string LprngListing(int from, int to, const std::string& state = "printing disabled") {
    std::string listing = "Printer: PRN1@host (" + state + ")\n Rank   Owner/ID   Pr/Class Job Files   Size Time\n";
    for (int job = from; job <= to; ++job) {
        std::string n = std::to_string(job);
        listing += n + "      ann@host+" + n + "   A   " + n + " f" + n + ".txt   6 10:00:00\n";
    }
    return listing;
}

Rows LprngRows(int from, int to, const std::string& state = "printing disabled") {
    Rows rows;
    for (const std::string& line :
         {"Printer: PRN1@host (" + state + ")", std::string(" Rank   Owner/ID   Pr/Class Job Files   Size Time")})
        rows.push_back(line);
    for (int job = from; job <= to; ++job) {
        std::string n = std::to_string(job);
        rows.push_back(n + "      ann@host+" + n + "   A   " + n + " f" + n + ".txt   6 10:00:00");
    }
    return rows;
}

HWND List(HWND dialog) { return WinWindowFromID(dialog, IDL_QUERYOUTPUT); }
SHORT TopRow(HWND dialog) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(List(dialog), LM_QUERYTOPINDEX, nullptr, nullptr)));
}
SHORT Selected(HWND dialog) { return robot::ListSelection(List(dialog)); }

// The requests the server has had, by their first byte, once it has noted `count`.
std::string Requests(const FakeLpdServer& server, std::size_t count) {
    USER_EXPECT(server.WaitForJobs(count, std::chrono::seconds(10)));
    std::string kinds;
    for (const lpd_test::ReceivedJob& job : server.jobs()) kinds.push_back(static_cast<char>('0' + job.command));
    return kinds;
}

// No query worker lives, and the server has noted every request that came.
std::size_t SettledCount(HWND frame, const FakeLpdServer& server) {
    USER_EXPECT(robot::WaitUntil([&] { return QueryEnabled(frame); }));
    std::size_t count = server.jobs().size();
    // A request's connection is noted just after the worker has left it.
    server.WaitForJobs(count + 1, std::chrono::milliseconds(500));
    return server.jobs().size();
}

// Asking stops: over forty intervals of 50 ms the server hears nothing new.
void ExpectNoMoreAsking(HWND frame, const FakeLpdServer& server) {
    std::size_t settled = SettledCount(frame, server);
    USER_EXPECT(!server.WaitForJobs(settled + 1, std::chrono::seconds(2)));
}

}  // namespace queue_kept

// F5 asks again at once. The rows are replaced where they are: the list stays
// scrolled as it was, and the selection stays on its job though the job ahead
// of it has gone; a selected row that names no job keeps its place.
TEST_F(QueryTest, F5AsksAgainAndTheRowsAreReplacedWithoutMovingTheSelectionOrTheScrolling) {
    using namespace queue_kept;
    FakeLpdServer server(
        {.queue_states = {LprngListing(1, 40), LprngListing(2, 41), LprngListing(2, 41, "printing enabled")}});
    UsePort(server.port());
    EXPECT_EXIT(
        RunVantrel([&server] {
            HWND frame = WaitForMainWindow();
            Select(frame, "PRN1", "localhost");
            HWND dialog = Query(frame);
            ExpectListed(dialog, LprngRows(1, 40));
            // The list has the focus: to the end, and three rows up.
            robot::Key(VK_END);
            for (int i = 0; i < 3; ++i) robot::Key(VK_UP);
            USER_EXPECT(Selected(dialog) == 38);  // job 37, after the two heading rows
            SHORT top = TopRow(dialog);
            USER_EXPECT(top > 0);
            robot::Key(VK_F5);
            USER_EXPECT(robot::WaitUntil([&] { return Listed(dialog) == LprngRows(2, 41); }));
            USER_EXPECT(Selected(dialog) == 37);  // job 37 still
            USER_EXPECT(TopRow(dialog) == top);
            USER_EXPECT(robot::Focus() == List(dialog));
            // The heading, at the top.
            robot::Key(VK_HOME);
            USER_EXPECT(Selected(dialog) == 0 && TopRow(dialog) == 0);
            USER_EXPECT(robot::WaitUntil([&] { return QueryEnabled(frame); }));
            robot::Key(VK_F5);
            USER_EXPECT(robot::WaitUntil([&] { return Listed(dialog) == LprngRows(2, 41, "printing enabled"); }));
            USER_EXPECT(Selected(dialog) == 0 && TopRow(dialog) == 0);
            USER_EXPECT(Requests(server, 3) == "444");
            Continue(dialog);
            Exit(frame);
        }),
        ::testing::ExitedWithCode(0), "");
}

// With no key the dialog asks again at its interval, only while it is shown
// and the main window's selections are still the ones it shows; hidden or
// closed, it asks no more.
TEST_F(QueryTest, TheDialogAsksAgainWhileItIsShownForTheSelectionsAndNoMoreOnceItIsClosed) {
    using namespace queue_kept;
    std::vector<std::string> answers;
    for (int n = 1; n <= 400; ++n) answers.push_back("answer " + std::to_string(n) + "\n");
    FakeLpdServer server({.queue_states = answers});
    UsePort(server.port());
    setenv("VANTREL_QUERY_INTERVAL", "50", 1);
    EXPECT_EXIT(RunVantrel([&server] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    HWND dialog = Query(frame);
                    auto listedNumber = [&] {
                        Rows rows = Listed(dialog);
                        return rows.size() == 1 && rows[0].starts_with("answer ") ? std::stoi(rows[0].substr(7)) : 0;
                    };
                    int first = listedNumber();
                    USER_EXPECT(first > 0);
                    USER_EXPECT(robot::WaitUntil([&] { return listedNumber() >= first + 3; }));
                    // Closed with Alt+F4, the dialog is only hidden, and asks no more.
                    robot::Key(VK_F4, KC_ALT);
                    USER_EXPECT(robot::WaitForWindowGone(QUERY_TITLE));
                    ExpectNoMoreAsking(frame, server);
                    // Shown again by the menu, it asks again, until Continue.
                    USER_EXPECT(Query(frame) == dialog);
                    std::size_t before = server.jobs().size();
                    USER_EXPECT(server.WaitForJobs(before + 3, std::chrono::seconds(10)));
                    Continue(dialog);
                    ExpectNoMoreAsking(frame, server);
                    // A new one asks too, until another printer is selected: its rows
                    // are no longer of the selections.
                    dialog = Query(frame);
                    before = server.jobs().size();
                    USER_EXPECT(server.WaitForJobs(before + 3, std::chrono::seconds(10)));
                    SelectIn(frame, IDM_SELECTPRINTER, SELECT_PRINTER_TITLE, "PRN2");
                    ExpectNoMoreAsking(frame, server);
                    // The same printer again: the asking goes on.
                    before = server.jobs().size();
                    SelectIn(frame, IDM_SELECTPRINTER, SELECT_PRINTER_TITLE, "PRN1");
                    USER_EXPECT(server.WaitForJobs(before + 3, std::chrono::seconds(10)));
                    for (const lpd_test::ReceivedJob& job : server.jobs()) USER_EXPECT(job.queue == "PRN1");
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A server that fails keeps being asked, and its failure is what the rows say.
TEST_F(QueryTest, AServerThatDoesNotAnswerIsAskedAgainAndItsFailureIsShown) {
    using namespace queue_kept;
    FakeLpdServer server({.fault = Fault::Silent, .at = AckPoint::QueueState});
    UsePort(server.port());
    setenv("LPR_TIMEOUT", "1", 1);
    setenv("VANTREL_QUERY_INTERVAL", "50", 1);
    EXPECT_EXIT(
        RunVantrel([&server] {
            HWND frame = WaitForMainWindow();
            Select(frame, "PRN1", "localhost");
            USER_EXPECT(robot::ClickMenuItem(frame, IDM_QUERYPRINTER));
            HWND dialog = robot::WaitForWindow(QUERY_TITLE, 10000);
            USER_EXPECT(dialog != 0);
            ExpectListed(dialog, {"The queue of printer PRN1 on server localhost could not be read.",
                                  "localhost did not answer in time: the server's answer did not end within 1 s."});
            USER_EXPECT(server.WaitForJobs(3, std::chrono::seconds(20)));
            ExpectListed(dialog, {"The queue of printer PRN1 on server localhost could not be read.",
                                  "localhost did not answer in time: the server's answer did not end within 1 s."});
            Continue(dialog);
            Exit(frame);
        }),
        ::testing::ExitedWithCode(0), "");
}

// ---- Removing a job ---------------------------------------------------------------

// Delete on a job's row asks first, No being the default; Yes sends the
// removal in the user's name and asks for the queue again. The status line
// says how it went: gone from the new listing, or still there, with what the
// server answered. Delete on a row that names no job does nothing.
TEST_F(QueryTest, DeleteOnAJobsRowRemovesItAtTheServerOnceTheUserSaysYes) {
    using namespace queue_kept;
    FakeLpdServer server({.queue_states = {LprngListing(7, 8), LprngListing(8, 8), LprngListing(8, 8)},
                          .remove_answer = "Printer PRN1@host:\n"});
    UsePort(server.port());
    EXPECT_EXIT(
        RunVantrel([&server] {
            HWND frame = WaitForMainWindow();
            Select(frame, "PRN1", "localhost");
            HWND dialog = Query(frame);
            ExpectListed(dialog, LprngRows(7, 8));
            // The heading: no question, no request.
            robot::Key(VK_HOME);
            robot::Key(VK_DELETE);
            robot::WaitIdle();
            USER_EXPECT(robot::MessageBoxes().empty());
            // Job 7, and Enter: No.
            robot::Key(VK_DOWN);
            robot::Key(VK_DOWN);
            robot::Key(VK_DELETE);
            HWND box = ExpectBox("Remove job 7 (f7.txt) from PRN1 on localhost?");
            robot::Key(VK_NEWLINE);
            USER_EXPECT(robot::WaitUntil([] { return robot::MessageBoxes().empty(); }));
            USER_EXPECT(!WinIsWindow(AppState.hab, box));
            // Again, and Yes.
            robot::Key(VK_DELETE);
            box = ExpectBox("Remove job 7 (f7.txt) from PRN1 on localhost?");
            USER_EXPECT(robot::AnswerMessageBox(box, MBID_YES));
            USER_EXPECT(robot::WaitUntil([&] { return Listed(dialog) == LprngRows(8, 8); }));
            USER_EXPECT(robot::WaitUntil([] {
                return robot::Text(AppState.hwndClient)
                           .find("Removed job 7 from PRN1 on localhost: the server answered: Printer PRN1@host:\n") !=
                       std::string::npos;
            }));
            USER_EXPECT(Requests(server, 3) == "454");
            USER_EXPECT(server.jobs()[1].queue == "PRN1 " + lpd::LocalUserName() + " 7");
            // Job 8, which the server keeps.
            robot::Key(VK_END);
            robot::Key(VK_DELETE);
            box = ExpectBox("Remove job 8 (f8.txt) from PRN1 on localhost?");
            USER_EXPECT(robot::AnswerMessageBox(box, MBID_YES));
            USER_EXPECT(robot::WaitUntil([] {
                return robot::Text(AppState.hwndClient)
                           .find(
                               "Did not remove job 8 from PRN1 on localhost: the server answered: Printer "
                               "PRN1@host:\n") != std::string::npos;
            }));
            USER_EXPECT(Requests(server, 5) == "45454");
            ExpectListed(dialog, LprngRows(8, 8));
            Continue(dialog);
            Exit(frame);
        }),
        ::testing::ExitedWithCode(0), "");
}

// A real LPRng lpd, with printing stopped: two jobs are listed; a third, sent
// with lpr from the command line, appears with F5; Delete and Yes on the first
// takes it out of the server's spool and the list.
TEST_F(QueryTest, ARealServersJobsAreKeptCurrentAndTheFirstIsRemoved) {
    lpd_test::LprngServer lprng;
    std::string whyNot;
    if (!lprng.Start(whyNot)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << whyNot;
    lpd_test::TempDir files;
    lpd_test::TempDir state;
    auto lpr = [&](const std::string& name) {
        std::string path = files / name;
        lpd_test::WriteFile(path, "text\n");
        lpd_test::LprRun run;
        run.args = {"-pPRN1", "-s" + lprng.address(), path};
        run.env["XDG_STATE_HOME"] = state.path().string();
        lpd_test::LprOutcome outcome = lpd_test::RunLpr(run);
        return outcome.exit_code == 0 && outcome.out.find(" as job ") != std::string::npos
                   ? std::stoi(outcome.out.substr(outcome.out.find(" as job ") + 8, 3))
                   : -1;
    };
    for (const char* name : {"first.txt", "second.txt"}) {
        int job = lpr(name);
        ASSERT_GE(job, 0) << lprng.Log();
        ASSERT_TRUE(lprng.WaitForDataFile(job, std::chrono::seconds(10))) << lprng.Log();
    }
    UsePort(lprng.port());
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(RunVantrel([&] {
                    HWND frame = WaitForMainWindow();
                    Select(frame, "PRN1", "localhost");
                    HWND dialog = Query(frame);
                    auto rowWith = [&](const std::string& text) {
                        Rows rows = Listed(dialog);
                        for (size_t row = 0; row < rows.size(); ++row) {
                            if (rows[row].find(text) != std::string::npos) return static_cast<int>(row);
                        }
                        return -1;
                    };
                    int first = rowWith("first.txt");
                    USER_EXPECT(first > 0 && rowWith("second.txt") > first && rowWith("third.txt") < 0);
                    // The third job, from the command line, while the dialog is open.
                    int third = lpr("third.txt");
                    USER_EXPECT(third >= 0);
                    USER_EXPECT(lprng.WaitForDataFile(third, std::chrono::seconds(10)).has_value());
                    USER_EXPECT(lprng.DataFileCount() == 3);
                    robot::Key(VK_F5);
                    USER_EXPECT(robot::WaitUntil([&] { return rowWith("third.txt") > rowWith("second.txt"); }));
                    // The list has the focus: to the first job's row, and Delete.
                    robot::Key(VK_HOME);
                    for (int row = 0; row < first; ++row) robot::Key(VK_DOWN);
                    robot::Key(VK_DELETE);
                    HWND box = robot::WaitForMessageBox();
                    USER_EXPECT(box != 0);
                    std::string question = robot::MessageBoxText(box);
                    USER_EXPECT(question.starts_with("Remove job ") &&
                                question.find("first.txt) from PRN1 on localhost?") != std::string::npos);
                    USER_EXPECT(robot::AnswerMessageBox(box, MBID_YES));
                    USER_EXPECT(robot::WaitUntil([&] { return rowWith("first.txt") < 0; }));
                    USER_EXPECT(rowWith("second.txt") > 0 && rowWith("third.txt") > rowWith("second.txt"));
                    USER_EXPECT(lprng.DataFileCount() == 2);
                    USER_EXPECT(robot::WaitUntil(
                        [] { return robot::Text(AppState.hwndClient).find("Removed job ") != std::string::npos; }));
                    USER_EXPECT(robot::SavePng(dialog, std::string(VANTREL_BIN_DIR) + "/../tests/query_removed.png"));
                    Continue(dialog);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}
