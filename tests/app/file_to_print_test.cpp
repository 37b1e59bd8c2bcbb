// SPDX-License-Identifier: Apache-2.0
// The file to print as the desktop names it: `vantrel FILE` at start-up and
// a file dropped on the main window, as the user meets them.
#include "file_to_print_support.h"
#include "print_status_support.h"

#include "support/picture_ink.h"

namespace {

using namespace apptest;

// GoogleTest's threadsafe style runs the test again from its start in the child process, so the
// file is made there too, under the same path. ReadArguments must come before RunVantrel, which
// never returns.
TEST_F(FileToPrintTest, AFileOnTheCommandLineIsTheFileToPrintBlanksAndAll) {
    const std::string folder = dir + "/two words";
    const std::string file = MakeFile(folder + "/my report.txt");
    EXPECT_EXIT(({
                    ReadArguments({file});
                    RunVantrel([folder] {
                        HWND frame = WaitForMainWindow();
                        // Start-up must settle first; a box still on its way would otherwise slip
                        // past the check below.
                        USER_EXPECT(robot::WaitIdle());
                        USER_EXPECT(robot::MessageBoxes().empty());
                        USER_EXPECT(FileToPrint() == std::make_pair(folder, std::string("my report.txt")));
                        // The user's part has to end the program: RunVantrel's thread waits ten
                        // seconds after it and then exits with PROGRAM_DID_NOT_END, which fails
                        // the expected exit code 0.
                        Exit(frame);
                    });
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FileToPrintTest, ARelativeNameIsTakenInTheCurrentDirectoryAndLeadingHyphensAfterTwo) {
    MakeFile(dir + "/-notes.txt");
    // The directory is changed inside the child only, so the test program's own current directory
    // stays as it was. The expected folder is the full one, though the command line gives a bare
    // name.
    EXPECT_EXIT(({
                    USER_EXPECT(chdir(dir.c_str()) == 0);
                    ReadArguments({"--", "-notes.txt"});
                    RunVantrel([this] {
                        HWND frame = WaitForMainWindow();
                        USER_EXPECT(robot::WaitIdle());
                        USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("-notes.txt")));
                        Exit(frame);
                    });
                }),
                ::testing::ExitedWithCode(0), "");
}

// Files the program must refuse at start-up: each is reported once, and the
// program runs on without a file to print.
struct Refused {
    const char* what;
    // Runs in the test's process and again in the child, so it must give the same path both times.
    std::function<std::string(const std::string& dir)> make;  // gives the path on the command line
    std::string (*expectedText)(const std::string& path);
};

std::string UnableToRead(const std::string& path) { return "Unable to read file " + path + "."; }
std::string TooLong(const std::string& path) {
    return "The file " + path + " cannot be printed: its directory and its name may have at most 100 characters each.";
}

// The two long cases lie one character past the limit: 97 letters and the four of ".txt" make 101,
// while the other part of the path has to stay within 100 for the case to test one field alone.
const Refused kRefused[] = {
    {"missing", [](const std::string& d) { return d + "/missing.txt"; }, UnableToRead},
    {"a directory", [](const std::string& d) { return d; }, UnableToRead},
    {"a name of 101 characters", [](const std::string& d) { return MakeFile(d + "/" + std::string(97, 'n') + ".txt"); },
     TooLong},
    {"a directory of 101 characters",
     [](const std::string& d) {
         // The slash counts towards the length: with a folder of 20 characters deep starts at 21
         // and gets 80 more, 101 in all. The test folder must be shorter than 101 characters, or
         // the unsigned subtraction wraps round.
         std::string deep = d + "/";
         deep += std::string(101 - deep.size(), 'd');
         return MakeFile(deep + "/a.txt");
     },
     TooLong},
};

TEST_F(FileToPrintTest, AMissingFileOrOneTheFieldsWouldCutIsReportedOnceAndTheProgramStartsWithoutAFile) {
    for (const Refused& refused : kRefused) {
        SCOPED_TRACE(refused.what);
        const std::string path = refused.make(dir);
        EXPECT_EXIT(({
                        ReadArguments({path});
                        RunVantrel([&] {
                            HWND frame = WaitForMainWindow();
                            // AnswerTheOnlyBox also checks that no box is left after OK, which is
                            // what proves the single report.
                            USER_EXPECT(AnswerTheOnlyBox() == refused.expectedText(path));
                            // Both parts must be empty: a refused path may not leave its directory
                            // or a shortened name behind.
                            USER_EXPECT(FileToPrint() == std::make_pair(std::string(), std::string()));
                            Exit(frame);
                        });
                    }),
                    ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(FileToPrintTest, TheFieldsTakeAHundredCharactersEach) {
    std::string deep = dir + "/";
    // The counterpart of the 101-character cases: the directory is filled up to exactly 100, and
    // 96 letters with ".txt" give a name of 100. Both must come back uncut and without a box.
    deep += std::string(100 - deep.size(), 'd');
    const std::string name = std::string(96, 'n') + ".txt";
    MakeFile(deep + "/" + name);
    EXPECT_EXIT(({
                    ReadArguments({deep + "/" + name});
                    RunVantrel([&] {
                        HWND frame = WaitForMainWindow();
                        USER_EXPECT(robot::WaitIdle());
                        USER_EXPECT(robot::MessageBoxes().empty());
                        USER_EXPECT(FileToPrint() == std::make_pair(deep, name));
                        Exit(frame);
                    });
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FileToPrintTest, AFileDroppedOnTheMainWindowBecomesTheFileToPrint) {
    const std::string first = MakeFile(dir + "/in here/first file.txt");
    const std::string second = MakeFile(dir + "/second.txt");
    EXPECT_EXIT(RunVantrel([&] {
                    HWND frame = WaitForMainWindow();
                    // There is no wait after the drop, so these checks rely on the program having
                    // dealt with it when DropFile returns.
                    robot::DropFile(frame, first);
                    USER_EXPECT(robot::MessageBoxes().empty());
                    USER_EXPECT(FileToPrint() == std::make_pair(dir + "/in here", std::string("first file.txt")));
                    USER_EXPECT(Shown()[2] == "File: " + first);  // the window shows it at once
                    // A later drop replaces it; a missing one is reported and keeps it.
                    robot::DropFile(frame, second);
                    USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("second.txt")));
                    // This file was never made. DropFile has to come back while the box is still
                    // up, since the same thread then answers it.
                    robot::DropFile(frame, dir + "/gone.txt");
                    USER_EXPECT(AnswerTheOnlyBox() == UnableToRead(dir + "/gone.txt"));
                    USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("second.txt")));
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Right after the drop the status line names the file: the picture is the
// one a full repaint gives.
TEST_F(FileToPrintTest, ADropShowsTheNewFileInTheStatusAtOnce) {
    const std::string file = MakeFile(dir + "/dropped report.txt");
    EXPECT_EXIT(RunVantrel([&] {
                    HWND frame = WaitForMainWindow();
                    const std::vector<pm::gfx::Rgb> before = testsupport::WindowPixels(AppState.hwndClient);
                    robot::DropFile(frame, file);
                    // Lets any painting the drop caused finish before the picture is taken.
                    USER_EXPECT(robot::WaitIdle());
                    const std::vector<pm::gfx::Rgb> afterDrop = testsupport::WindowPixels(AppState.hwndClient);
                    // Saved before the forced repaint, so the picture on disk shows what the drop
                    // alone painted.
                    USER_EXPECT(robot::SavePng(frame, std::string(VANTREL_BIN_DIR) + "/../tests/main_after_drop.png"));
                    WinInvalidateRect(AppState.hwndClient, nullptr, TRUE);
                    USER_EXPECT(robot::WaitIdle());
                    const std::vector<pm::gfx::Rgb> repainted = testsupport::WindowPixels(AppState.hwndClient);
                    // Guards the comparison below: if the file's name changed nothing in the
                    // window, the two later pictures would match even without an update.
                    USER_EXPECT(!before.empty() && repainted != before);
                    USER_EXPECT(afterDrop == repainted);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(FileToPrintTest, WhileADialogIsOpenADropIsRefused) {
    const std::string file = MakeFile(dir + "/a.txt");
    EXPECT_EXIT(RunVantrel([&] {
                    HWND frame = WaitForMainWindow();
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
                    HWND about = robot::WaitForWindow("Vantrel 0.1");
                    USER_EXPECT(about != 0);
                    // Only the difference counts, so beeps made earlier do not matter.
                    const int beeps = robot::Beeps();
                    robot::DropFile(frame, file);
                    USER_EXPECT(robot::Beeps() == beeps + 1);
                    robot::DropFile(about, file);  // the dialog takes no files either
                    USER_EXPECT(robot::MessageBoxes().empty());
                    USER_EXPECT(FileToPrint() == std::make_pair(std::string(), std::string()));
                    robot::Key(VK_NEWLINE);
                    // The dialog must be gone before the next drop, which would otherwise be
                    // refused as well.
                    USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
                    // The same file is now taken, so the open dialog was the reason for the
                    // refusal, not the file.
                    robot::DropFile(frame, file);
                    USER_EXPECT(FileToPrint() == std::make_pair(dir, std::string("a.txt")));
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
