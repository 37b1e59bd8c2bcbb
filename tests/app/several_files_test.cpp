// SPDX-License-Identifier: Apache-2.0
// Several files given at once, on the command line or in one drop: each is
// printed in turn with its own lpr, a file that cannot be printed is skipped
// with its reason, and the status line says how the run goes and how it ended.
#include "app/file_to_print_support.h"
#include "app/held_server.h"
#include "app/print_status_support.h"
#include "lists/list_dialog_test_support.h"
#include "lpd/fake_lpd_server.h"
#include "lpd/lprng_server.h"
#include "print/print_workers.h"

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace {

using namespace listtest;

constexpr const char* STATUS = "Last File > Print: ";

class SeveralFilesTest : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        // Vantrel's own lpr, as built, with its job counter in the test's folder.
        setenv("PATH", (std::string(VANTREL_BIN_DIR) + ":" + std::getenv("PATH")).c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        setenv("LPR_TIMEOUT", "30", 1);
        for (const char* name : {"LPD_PORT", "LPD_SERVER", "PRINTER"}) unsetenv(name);
        setenv("VANTREL_TERMINAL", "", 1);
        for (const char* name : {"a", "b", "c"}) std::ofstream(dir + "/" + name + ".txt") << "page " << name << "\n";
        std::filesystem::create_directory(dir + "/folder");
    }
    std::string File(const char* name) const { return dir + "/" + name; }
};

// The printer and the server as the dialogs store them.
void Choose(const std::string& printer, const std::string& server) {
    std::snprintf(FetchPrinterBlock()->SelectedPrinter, NAME_LENGTH + 1, "%s", printer.c_str());
    std::snprintf(FetchServerBlock()->SelectedServer, NAME_LENGTH + 1, "%s", server.c_str());
}

void ExpectShown(const std::string& shown, const std::string& expected) {
    if (shown != expected) UserFailed(__FILE__, __LINE__, "the status reads\n  " + shown + "\nnot\n  " + expected);
}

// The status line once the run of several files has ended.
std::string WhenPrinted() {
    USER_EXPECT(robot::WaitUntil(
        [] {
            const std::string line = Shown()[4];
            return !IsPrintWorkerAlive(PrintWorker::FilePrint) && line.find(" files queued on the server") != line.npos;
        },
        60000));
    return Shown()[4];
}

// What each job of the server holds, in the order the jobs came.
std::vector<std::string> JobsAt(const lpd_test::LprngServer& lprng) {
    std::vector<std::string> pages;
    for (int number : lprng.JobNumbers())
        pages.push_back(lprng.WaitForDataFile(number, std::chrono::seconds(10)).value_or("(no data)"));
    return pages;
}

TEST_F(SeveralFilesTest, FilesOnTheCommandLineWaitForAPrinterAndAServerThenPrintInTurn) {
    lpd_test::LprngServer lprng;
    std::string whyNot;
    if (!lprng.Start(whyNot)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << whyNot;
    // The program runs in a copy of this process that shares its lpd.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        ({
            ReadArguments({File("a.txt"), File("b.txt"), File("c.txt")});
            RunVantrel([&] {
                HWND frame = WaitForMainWindow();
                USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("a.txt")));
                ExpectShown(Shown()[4], std::string(STATUS) +
                                            "3 files given: choose a printer and a "
                                            "server, then File > Print prints them in turn");
                AddEntry(frame, IDM_ADDPRINTER, "Add remote printer", "PRN1", "Queue of the real server");
                AddEntry(frame, IDM_ADDSERVER, "Add  server", lprng.address(), "LPRng");
                SelectByPicking(frame, IDM_SELECTPRINTER, "Select remote printer", "PRN1 Queue of the real server");
                ExpectShown(Shown()[4], std::string(STATUS) +
                                            "3 files given: choose a server, then File > Print prints them in turn");
                SelectByPicking(frame, IDM_SELECTSERVER, "Select server", lprng.address() + " LPRng");
                ExpectShown(Shown()[4], std::string(STATUS) + "3 files given: File > Print prints them in turn");
                USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
                ExpectShown(WhenPrinted(), std::string(STATUS) + "3 of 3 files queued on the server");
                // Once printed they wait no more: File > Print prints the file to print alone.
                listtest::Exit(frame);
            });
        }),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(JobsAt(lprng), (std::vector<std::string>{"page a\n", "page b\n", "page c\n"})) << lprng.Log();
}

TEST_F(SeveralFilesTest, ADropPrintsAtOnceAndSkipsAMissingFileAndAFolderWithTheirReasons) {
    lpd_test::LprngServer lprng;
    std::string whyNot;
    if (!lprng.Start(whyNot)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << whyNot;
    GTEST_FLAG_SET(death_test_style, "fast");
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        Choose("PRN1", lprng.address());
        robot::DropFiles(frame, {File("a.txt"), File("gone.txt"), File("folder"), File("c.txt")});
        USER_EXPECT(robot::MessageBoxes().empty());
        ExpectShown(WhenPrinted(), std::string(STATUS) + "2 of 4 files queued on the server; these failed:");
        ExpectShown(Shown()[5], "    gone.txt skipped: no such file");
        ExpectShown(Shown()[6], "    folder skipped: not a regular file");
        ExpectShown(Shown()[7], "Last Print from Select file: nothing printed yet");
        USER_EXPECT(robot::SavePng(frame, std::string(VANTREL_BIN_DIR) + "/../tests/several_files.png"));
        listtest::Exit(frame);
    });
    EXPECT_EQ(JobsAt(lprng), (std::vector<std::string>{"page a\n", "page c\n"})) << lprng.Log();
}

TEST_F(SeveralFilesTest, WhileTheyPrintTheStatusSaysWhichFileOfHowManyAndFilePrintWaits) {
    HeldServer held;
    const std::string server = "127.0.0.1:" + std::to_string(held.port());
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        Choose("PRN1", server);
        robot::DropFiles(frame, {File("gone.txt"), File("a.txt"), File("b.txt")});
        const std::string printing = std::string(STATUS) + "printing 2 of 3: a.txt to PRN1 on " + server + " ...";
        USER_EXPECT(robot::WaitUntil([&] { return Shown()[4] == printing; }));
        USER_EXPECT(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED);
        USER_EXPECT(robot::SavePng(frame, std::string(VANTREL_BIN_DIR) + "/../tests/several_files_printing.png"));
        // The window stays live meanwhile.
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
        USER_EXPECT(robot::WaitForWindow("Vantrel 0.1") != 0);
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
        held.Release();
        ExpectShown(WhenPrinted(), std::string(STATUS) + "0 of 3 files queued on the server; these failed:");
        ExpectShown(Shown()[5], "    gone.txt skipped: no such file");
        // lpr's own words: the connection reset, or refused when lpr came late.
        const std::string reset = Shown()[6];
        if (!reset.starts_with("    a.txt failed: connection ") || !reset.ends_with(" (lpr exit status 1)"))
            UserFailed(__FILE__, __LINE__, "the status reads " + reset);
        ExpectShown(Shown()[7], "    b.txt failed: connection refused (lpr exit status 1)");
        USER_EXPECT(!(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED));
        listtest::Exit(frame);
    });
}

// More files than one run keeps, and more failures than the window lists.
TEST_F(SeveralFilesTest, PastTheFilesARunKeepsAndTheFailuresShownTheStatusCountsTheRest) {
    lpd_test::FakeLpdServer taking;
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        Choose("PRN1", taking.address());
        std::vector<std::string> files{File("a.txt")};
        for (int i = 1; i < 130; ++i) files.push_back(dir + "/gone-" + std::to_string(i) + ".txt");
        robot::DropFiles(frame, files);
        ExpectShown(WhenPrinted(), std::string(STATUS) +
                                       "1 of 130 files queued on the server; 2 not printed: at most 128 at a time; "
                                       "these failed:");
        for (int i = 1; i <= 8; ++i)
            ExpectShown(Shown()[4 + i], "    gone-" + std::to_string(i) + ".txt skipped: no such file");
        ExpectShown(Shown()[13], "    and 119 more");
        ExpectShown(Shown()[14], "Last Print from Select file: nothing printed yet");
        // The server (this process's own) has the one file that could be printed.
        USER_EXPECT(taking.WaitForJobs(1, std::chrono::seconds(10)));
        USER_EXPECT(taking.jobs().size() == 1 && taking.jobs()[0].data == "page a\n");
        listtest::Exit(frame);
    });
}

// Without a printer and a server nothing prints yet: the first file that can
// be printed is the file to print, and the files wait for as long as it is.
TEST_F(SeveralFilesTest, UnprintedTheyWaitWhileTheFileToPrintIsTheirsAndNoneThatCanBePrintedIsReported) {
    EXPECT_EXIT(({
                    ReadArguments({File("gone.txt"), File("folder"), File("b.txt")});
                    RunVantrel([&] {
                        HWND frame = WaitForMainWindow();
                        USER_EXPECT(robot::MessageBoxes().empty());
                        USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("b.txt")));
                        ExpectShown(Shown()[4], std::string(STATUS) +
                                                    "3 files given: choose a printer and a "
                                                    "server, then File > Print prints them in turn");
                        // Another file to print: they wait no more.
                        robot::DropFile(frame, File("c.txt"));
                        USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("c.txt")));
                        ExpectShown(Shown()[4], std::string(STATUS) + "nothing printed yet");
                        robot::DropFiles(frame, {File("a.txt"), File("b.txt")});
                        USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("a.txt")));
                        ExpectShown(Shown()[4], std::string(STATUS) +
                                                    "2 files given: choose a printer and a "
                                                    "server, then File > Print prints them in turn");
                        USER_EXPECT(robot::ClickMenuItem(frame, IDM_NEW));
                        ExpectShown(Shown()[4], std::string(STATUS) + "nothing printed yet");
                        // None can be printed: the first is refused as one file is, and none wait.
                        robot::DropFiles(frame, {File("gone.txt"), File("folder")});
                        USER_EXPECT(AnswerTheOnlyBox() == "Unable to read file " + File("gone.txt") + ".");
                        USER_EXPECT(FileToPrint() == std::make_pair(std::string(), std::string()));
                        ExpectShown(Shown()[4], std::string(STATUS) + "nothing printed yet");
                        listtest::Exit(frame);
                    });
                }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
