// SPDX-License-Identifier: Apache-2.0
// Options > Print options as a user meets it: copies and a job title typed
// in, refused counts, and what a real print server then holds.
#include "lists/list_dialog_test_support.h"

#include "app/print_status_support.h"
#include "lpd/fake_lpd_server.h"
#include "lpd/lprng_server.h"
#include "print/print_options.h"
#include "print/print_options_dialog.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

using namespace listtest;

using PrintOptionsDialog = ListDialogTest;

constexpr const char* TITLE = "Print options";
constexpr const char* REPORT = "Quarterly report\n";

// Vantrel's own lpr, with its job counter in the test's folder.
void UseOwnLpr(const std::string& dir) {
    setenv("PATH", (std::string(VANTREL_BIN_DIR) + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    setenv("LPR_TIMEOUT", "20", 1);
}

// Chooses a printer and a server by typing their names into the Select dialogs.
void Choose(HWND frame, const std::string& printer, const std::string& server) {
    Open(frame, IDM_SELECTPRINTER, "Select remote printer");
    robot::Type(printer);
    robot::Key(VK_NEWLINE);
    USER_EXPECT(robot::WaitForWindowGone("Select remote printer"));
    Open(frame, IDM_SELECTSERVER, "Select server");
    robot::Type(server);
    robot::Key(VK_NEWLINE);
    USER_EXPECT(robot::WaitForWindowGone("Select server"));
}

void PrintFile(HWND frame) {
    USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
    USER_EXPECT(robot::WaitUntil([&] { return !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED); }, 30000));
}

// The control file's lines that print the data file.
int PrintLines(const std::string& controlFile) {
    int count = 0;
    for (size_t at = controlFile.find("dfA"); at != std::string::npos; at = controlFile.find("dfA", at + 1)) {
        if (at >= 2 && controlFile[at - 2] == '\n' && (controlFile[at - 1] == 'f' || controlFile[at - 1] == 'l'))
            ++count;
    }
    return count;
}

bool Shows(const std::string& text) {
    for (const std::string& line : apptest::Shown())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(PrintOptionsDialog, TwoCopiesNamedMemoReachARealServer) {
    lpd_test::LprngServer lprng;
    std::string whyNot;
    if (!lprng.Start(whyNot)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << whyNot;
    std::ofstream(dir + "/report.txt") << REPORT;
    UseOwnLpr(dir);
    GTEST_FLAG_SET(death_test_style, "fast");
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        std::snprintf(FetchPrintFileSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", dir.c_str());
        std::strcpy(FetchPrintFileSpec()->szFileName, "report.txt");
        Choose(frame, "PRN1", lprng.address());
        USER_EXPECT(!Shows("copies") && !Shows("Job title"));

        HWND dialog = Open(frame, IDM_PRINTOPTIONS, TITLE);
        USER_EXPECT(HasFocus(dialog, IDE_COPIES));
        USER_EXPECT(robot::ItemText(dialog, IDE_COPIES) == "1");
        USER_EXPECT(robot::ItemText(dialog, IDE_JOB_TITLE).empty());
        robot::Type("2");
        robot::Key(VK_TAB);
        robot::Type("memo");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone(TITLE));
        USER_EXPECT(Shows("2 copies"));
        USER_EXPECT(Shows("Job title: memo"));

        PrintFile(frame);
        USER_EXPECT(lprng.WaitForAnyDataFile(std::chrono::seconds(20)) == REPORT);
        // The server's own listing of its queue: one job, named memo, of
        // twice the file's size.
        const std::string listing = lprng.ListQueue();
        const std::regex memoTwice(" memo +" + std::to_string(2 * std::strlen(REPORT)) + " ");
        if (!std::regex_search(listing, memoTwice)) {
            UserFailed(__FILE__, __LINE__, "lpq -l says:\n" + listing);
        }
        USER_EXPECT(lprng.JobNumbers().size() == 1);
        Exit(frame);
    });
}

// A dialog opened again shows the options in force; set back to one copy
// and no title, the next job is as any other.
TEST_F(PrintOptionsDialog, EveryPrintThatFollowsUsesThemUntilTheyChange) {
    UseOwnLpr(dir);
    std::ofstream(dir + "/report.txt") << REPORT;
    RUN_VANTREL([&] {
        lpd_test::FakeLpdServer server;
        HWND frame = WaitForMainWindow();
        std::snprintf(FetchPrintFileSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", dir.c_str());
        std::strcpy(FetchPrintFileSpec()->szFileName, "report.txt");
        Choose(frame, "PRN1", server.address());
        Open(frame, IDM_PRINTOPTIONS, TITLE);
        robot::Type("3");
        robot::Key(VK_TAB);
        robot::Type("minutes");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone(TITLE));

        PrintFile(frame);
        USER_EXPECT(server.WaitForJobs(1, std::chrono::seconds(20)));
        lpd_test::ReceivedJob job = server.jobs().at(0);
        USER_EXPECT(job.complete && job.data == REPORT);
        USER_EXPECT(job.control_file.find("\nJminutes\n") != std::string::npos);
        USER_EXPECT(PrintLines(job.control_file) == 3);

        HWND dialog = Open(frame, IDM_PRINTOPTIONS, TITLE);
        USER_EXPECT(robot::ItemText(dialog, IDE_COPIES) == "3");
        USER_EXPECT(robot::ItemText(dialog, IDE_JOB_TITLE) == "minutes");
        robot::Type("1");
        robot::Key(VK_TAB);
        robot::Key(VK_BACKSPACE);
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone(TITLE));
        USER_EXPECT(!Shows("copies") && !Shows("Job title"));
        PrintFile(frame);
        USER_EXPECT(server.WaitForJobs(2, std::chrono::seconds(20)));
        job = server.jobs().at(1);
        USER_EXPECT(job.control_file.find("\nJreport.txt\n") != std::string::npos);
        USER_EXPECT(PrintLines(job.control_file) == 1);
        Exit(frame);
    });
}

TEST_F(PrintOptionsDialog, ACountOutsideTheRangeIsRefusedAndTheFieldGetsTheFocusBack) {
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        HWND dialog = Open(frame, IDM_PRINTOPTIONS, TITLE);
        // Anything but a digit is refused as it is typed.
        const int beeps = robot::ErrorBeeps();
        robot::Type("x-");
        USER_EXPECT(robot::ErrorBeeps() == beeps + 2);
        USER_EXPECT(robot::ItemText(dialog, IDE_COPIES) == "1");
        robot::Type("0");
        robot::Key(VK_NEWLINE);
        HWND box = ExpectBox(COPIES_OUT_OF_RANGE);
        USER_EXPECT(robot::AnswerMessageBox(box, MBID_RETRY));
        USER_EXPECT(robot::WaitUntil([&] { return HasFocus(dialog, IDE_COPIES); }));
        // Emptied, it is refused the same way; Cancel then leaves the options as they were.
        robot::Key(VK_BACKSPACE);
        robot::Key(VK_NEWLINE);
        box = ExpectBox(COPIES_OUT_OF_RANGE);
        USER_EXPECT(robot::AnswerMessageBox(box, MBID_CANCEL));
        USER_EXPECT(robot::WaitForWindowGone(TITLE));
        USER_EXPECT(FetchPrintOptions()->copies == DEFAULT_COPIES);
        // At most two digits go in: 100 cannot be typed.
        dialog = Open(frame, IDM_PRINTOPTIONS, TITLE);
        robot::Type("100");
        USER_EXPECT(robot::ItemText(dialog, IDE_COPIES) == "10");
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitForWindowGone(TITLE));
        USER_EXPECT(FetchPrintOptions()->copies == DEFAULT_COPIES);
        Exit(frame);
    });
}

}  // namespace
