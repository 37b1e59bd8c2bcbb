// SPDX-License-Identifier: Apache-2.0
// Printing as File > Print and the Select-file dialog's Print button do it:
// RunLprCommand on a worker thread of its own, while the program's thread
// answers the menu. This program lives in a folder with a recording lpr
// beside it, which the command processor takes for "lpr".
#include "print/lpr_command.h"

#include "support/argument_record.h"
#include "support/program_side.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using programtest::ClientWindow;
using programtest::CommandsTo;
using programtest::OwnerWindow;
namespace robot = pm::robot;

constexpr USHORT FILE_LIST = 259;
constexpr USHORT PRINT_BUTTON = 366;

std::string LprBesideThisProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/lpr";
}

std::vector<std::string> ReadRecord(const std::string& path) { return ReadArgumentRecord(path); }

// Runs RunLprCommand on a worker with a queue of its own, as the print
// workers do, while the calling (program) thread keeps answering messages.
void RunOnWorker(HWND window, SHORT mode) {
    // The worker tells this thread's queue when it is done; meanwhile this
    // thread waits for messages as the main thread does, so the robot sees it idle.
    constexpr ULONG WORKER_DONE = WM_USER + 77;
    std::thread worker([&] {
        HAB hab = WinInitialize(0);
        HMQ hmq = WinCreateMsgQueue(hab, 0);
        RunLprCommand(window, mode);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        WinPostQueueMsg(AppState.hmq, WORKER_DONE, nullptr, nullptr);
    });
    QMSG qmsg;
    while (WinGetMsg(AppState.hab, &qmsg, 0, 0, 0)) {
        if (qmsg.hwnd == 0 && qmsg.msg == WORKER_DONE) break;
        WinDispatchMsg(AppState.hab, &qmsg);
    }
    worker.join();
}

// The client answers a print's request for the blocks as the main window does.
MRESULT PrintingClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COPYPRINTCHOICES) return CopyPrintChoices(mp1);
    return programtest::RecordingWindowProc(hwnd, msg, mp1, mp2);
}

class RunLpr : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(LprBesideThisProgram()));
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-print-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        record = dir + "/record";
        setenv("RECORDING_LPR_OUT", record.c_str(), 1);
        setenv("VANTREL_TERMINAL", "", 1);  // "start /c" runs the command directly
        ASSERT_EQ(chdir(dir.c_str()), 0);   // where a shell would have run "touch"
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static void Choose(PCSZ printer, PCSZ server, const std::string& directory, PCSZ fileName) {
        std::snprintf(FetchPrinterBlock()->SelectedPrinter, NAME_LENGTH + 1, "%s", printer);
        std::snprintf(FetchServerBlock()->SelectedServer, NAME_LENGTH + 1, "%s", server);
        std::snprintf(FetchPrintFileSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", directory.c_str());
        std::snprintf(FetchPrintFileSpec()->szFileName, FILE_NAME_LENGTH + 1, "%s", fileName);
    }
    std::string dir;
    std::string record;
    programtest::ProgramSide program{{FILE_LIST, PRINT_BUTTON}, {.clientProcedure = PrintingClientProc}};
};

TEST_F(RunLpr, FilePrintRunsLprWithThePathAsOneArgumentAndNothingElse) {
    const char* name = "a b; $(touch marker) `touch marker2` | rm -rf x.txt";
    SHORT busyAfter = -1;
    program.Run([&](ClientWindow&, OwnerWindow&) {
        Choose("PRN1", "HOST1", dir, name);  // both options checked, as the menu starts
        RunOnWorker(0, 1);
        busyAfter = AppState.PrintBusy;
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(ReadRecord(record),
              (std::vector<std::string>{LprBesideThisProgram(), "-n", "-f", "-pPRN1", "-sHOST1", dir + "/" + name}));
    EXPECT_FALSE(std::filesystem::exists(dir + "/marker"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/marker2"));
    EXPECT_EQ(busyAfter, 0);
}

// A worker that starts printing after the main window has closed (and freed
// its blocks) finds nothing to print and runs nothing.
TEST_F(RunLpr, AfterTheMainWindowHasClosedNothingRuns) {
    AppState.hwndClient = 0;
    EXPECT_EQ(RunLprCommand(0, 1), LPR_NOTHING_RUN);
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(AppState.PrintBusy, 0);
}

TEST_F(RunLpr, ClearedOptionsGiveTheStartFormWithoutFormat) {
    program.Run([&](ClientWindow& window, OwnerWindow&) {
        window.SetChecked(IDM_NOLPRMESSAGES, false);
        window.SetChecked(IDM_UNIXFORMAT, false);
        Choose("", "", "/", "a.txt");
        RunOnWorker(0, 1);
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(ReadRecord(record), (std::vector<std::string>{LprBesideThisProgram(), "/a.txt"}));
}

TEST_F(RunLpr, PrintBusyAndADisabledPrintButtonWhileLprRuns) {
    std::string go = dir + "/go";
    setenv("RECORDING_LPR_WAIT_FOR", go.c_str(), 1);
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        Choose("PRN1", "", dir, "a.txt");
        AppState.hwndFileDialog = owner.hwnd;  // the Select-file dialog, open while its print runs
        RunOnWorker(owner.hwnd, 0);
    });
    ASSERT_TRUE(robot::WaitUntil([] { return AppState.PrintBusy == 1; }));
    HWND button = WinWindowFromID(program.Owner(), PRINT_BUTTON);
    EXPECT_FALSE(robot::IsEnabled(button));
    std::ofstream{go};
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(AppState.PrintBusy, 0);
    EXPECT_TRUE(robot::IsEnabled(button));
    EXPECT_EQ(ReadRecord(record).size(), 5u);  // lpr -n -f -pPRN1 path
}

TEST_F(RunLpr, FilePrintWithoutAFileOpensTheSelectFileDialog) {
    program.Run([&](ClientWindow&, OwnerWindow&) {
        Choose("PRN1", "HOST1", dir, " a.txt");
        RunOnWorker(0, 1);
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(CommandsTo(AppState.hwndClient), std::vector<USHORT>{IDM_SELECTFILE});
    EXPECT_TRUE(robot::MessageBoxes().empty());
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(AppState.PrintBusy, 0);
}

class PrintButtonWithoutAFile : public RunLpr, public ::testing::WithParamInterface<USHORT> {};

TEST_P(PrintButtonWithoutAFile, AsksForOneAndTheAnswerActs) {
    USHORT answer = GetParam();
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        Choose("PRN1", "HOST1", dir, "");
        RunOnWorker(owner.hwnd, 0);
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxCaption(box), "VANTREL");
    EXPECT_EQ(robot::MessageBoxText(box), "Please specify the file to print.");
    ASSERT_TRUE(robot::AnswerMessageBox(box, answer));
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_EQ(AppState.PrintBusy, 0);
    EXPECT_TRUE(robot::IsEnabled(WinWindowFromID(program.Owner(), PRINT_BUTTON)));
    if (answer == MBID_CANCEL) {
        EXPECT_EQ(CommandsTo(program.Owner()), std::vector<USHORT>{DID_CANCEL});
    } else {
        EXPECT_TRUE(CommandsTo(program.Owner()).empty());
        EXPECT_EQ(robot::Focus(), WinWindowFromID(program.Owner(), FILE_LIST));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, PrintButtonWithoutAFile, ::testing::Values(MBID_RETRY, MBID_CANCEL),
                         [](const auto& info) { return info.param == MBID_RETRY ? "Retry" : "Cancel"; });

}  // namespace
