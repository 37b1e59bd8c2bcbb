// SPDX-License-Identifier: Apache-2.0
// The main window's commands as the user chooses them from the menu.
#include "app_test_support.h"

#include "config/config_blocks.h"
#include "resources/resource_ids.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace apptest;
namespace robot = pm::robot;

// The whole text of the question, compared for equality in AskToClose, so a change of one blank in
// the program's wording fails the tests that close with unsaved changes. Its answers as used
// below: Yes exits without saving, No saves and then exits, Cancel stays.
constexpr const char* CLOSE_QUESTION =
    "Current configuration not saved.  Do you wish to exit without saving? (No = Save and then exit)";

// Chooses Exit from the menu and doesn't wait for the program to end. With ConfigModified at 0 no
// question follows; with unsaved changes one does, and AskToClose is the helper that picks it up.
void Exit(HWND frame) { USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT)); }

// The state a user would have made before: what the dialogs would have stored.
void SetSaveFile(const std::string& directory, const char* name) {
    // The directory and the name go into separate fields, each cut to its field's size by
    // snprintf. The directory may come with or without a slash at its end: tests here pass both
    // forms and expect the file in the same place.
    FileSpec* fileSpec = FetchConfigSaveSpec();
    std::snprintf(fileSpec->szDirectory, sizeof fileSpec->szDirectory, "%s", directory.c_str());
    std::snprintf(fileSpec->szFileName, sizeof fileSpec->szFileName, "%s", name);
}

// Needs ConfigModified to be nonzero beforehand, or no question comes. The box is handed back
// still open, and the caller has to answer it.
HWND AskToClose(HWND frame) {
    Exit(frame);
    HWND box = robot::WaitForMessageBox();
    USER_EXPECT(box != 0);
    USER_EXPECT(robot::MessageBoxText(box) == CLOSE_QUESTION);
    USER_EXPECT(robot::MessageBoxCaption(box) == "VANTREL");
    return box;
}

using MainWindowTest = AppTest;

// Cancel has to leave both the window and the flag as they were. The second question, answered
// with Yes, shows that a cancelled close can be started again, and it gives the run its exit code
// 0.
TEST_F(MainWindowTest, CancelAtTheCloseQuestionKeepsEverything) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    // Set by hand in place of an edit in a dialog; this alone makes the exit ask.
                    AppState.ConfigModified = 1;
                    robot::AnswerMessageBox(AskToClose(frame), MBID_CANCEL);
                    // The answer is only a request until the program has handled it. Checking
                    // before it is idle could find the window still there although it was about to
                    // close.
                    robot::WaitIdle();
                    // Compares with the handle from the start, so it must be the same window, not
                    // another one with that title.
                    USER_EXPECT(robot::FindWindow("Vantrel 0.11") == frame);
                    USER_EXPECT(AppState.ConfigModified == 1);
                    // Yes then drops the changes.
                    robot::AnswerMessageBox(AskToClose(frame), MBID_YES);
                }),
                ::testing::ExitedWithCode(0), "");
}

// Enter keeps the changes: the question's default is Cancel, and it has the focus.
TEST_F(MainWindowTest, EnterAtTheCloseQuestionKeepsTheProgramAndItsChanges) {
    // Written once the user has seen the program stay: an exit at Enter ends
    // the program with the same code before the user gets there.
    const std::string stayed = dir + "/stayed";
    // A file left from an earlier run would let the check at the end pass without the user getting
    // that far. The file carries the result because EXPECT_EXIT runs its statement in a child
    // process, whose memory the test can't read.
    std::remove(stayed.c_str());
    EXPECT_EXIT(RunVantrel([&] {
                    HWND frame = WaitForMainWindow();
                    AppState.ConfigModified = 1;
                    HWND box = AskToClose(frame);
                    // Checked before the key is sent, since Enter acts on the button that has the
                    // focus.
                    USER_EXPECT(robot::Focus() == WinWindowFromID(box, MBID_CANCEL));
                    robot::Key(VK_NEWLINE);
                    USER_EXPECT(robot::WaitUntil([] { return robot::MessageBoxes().empty(); }));
                    robot::WaitIdle();
                    USER_EXPECT(robot::FindWindow("Vantrel 0.11") == frame);
                    USER_EXPECT(AppState.ConfigModified == 1);
                    std::ofstream(stayed) << "yes";
                    // This exit also gives code 0, the same as a wrong exit at Enter would, so the
                    // code alone can't tell the two apart.
                    robot::AnswerMessageBox(AskToClose(frame), MBID_YES);
                }),
                ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists(stayed)) << "Enter at the close question ended the program";
    std::remove(stayed.c_str());
}

TEST_F(MainWindowTest, NoAtTheCloseQuestionSavesAndThenExits) {
    std::string file = dir + "/saved.ini";
    std::remove(file.c_str());
    EXPECT_EXIT(RunVantrel([this] {
                    HWND frame = WaitForMainWindow();
                    SetSaveFile(dir, "saved.ini");
                    // Writing straight into the table bypasses the dialogs, so the flag is set
                    // separately on the next line.
                    std::strcpy(FetchPrinterBlock()->PrinterTable.Entry[0], "PRN1 Laser");
                    AppState.ConfigModified = 1;
                    robot::AnswerMessageBox(AskToClose(frame), MBID_NO);
                    // The successful save closes the window with no second question.
                }),
                ::testing::ExitedWithCode(0), "");
    // Runs in the parent after the child has ended. It proves that the file exists, not what is in
    // it.
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0) << "the configuration was saved before the exit";
}

TEST_F(MainWindowTest, AFailedSaveAfterNoKeepsTheProgramAndAsksAgain) {
    EXPECT_EXIT(RunVantrel([this] {
                    HWND frame = WaitForMainWindow();
                    // The missing directory makes opening the file fail, so the save started by No
                    // can't succeed.
                    SetSaveFile(dir + "/no-such-directory", "saved.ini");
                    AppState.ConfigModified = 1;
                    robot::AnswerMessageBox(AskToClose(frame), MBID_NO);
                    HWND error = robot::WaitForMessageBox();
                    // rfind with position 0 tests for a prefix only, which leaves the rest of the
                    // message free.
                    USER_EXPECT(robot::MessageBoxText(error).rfind("Unable to open file ", 0) == 0);
                    robot::AnswerMessageBox(error, MBID_OK);
                    robot::WaitIdle();
                    USER_EXPECT(robot::FindWindow("Vantrel 0.11") == frame);
                    // The flag went in as 1 and is 3 after the failed save. It is still nonzero,
                    // so the next exit asks again instead of dropping the changes.
                    USER_EXPECT(AppState.ConfigModified == 3);
                    robot::AnswerMessageBox(AskToClose(frame), MBID_YES);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, NewClearsEverythingWithoutAQuestion) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    // Slots 5 and 2 rather than the first ones, so that clearing only the start of
                    // a table would be noticed. The Unix flag uses the same index as its server's
                    // entry.
                    std::strcpy(FetchPrinterBlock()->PrinterTable.Entry[5], "PRN1 Laser");
                    std::strcpy(FetchPrinterBlock()->SelectedPrinter, "PRN1");
                    std::strcpy(FetchServerBlock()->ServerTable.Entry[2], "HOST1 ");
                    FetchServerBlock()->ServerUnixFlags[2] = 1;
                    std::strcpy(FetchPrintFileSpec()->szFileName, "a.txt");
                    AppState.ConfigModified = 1;
                    // Both options start checked, so these clicks turn them off. Without them the
                    // check marks tested after New would prove nothing.
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_NOLPRMESSAGES));
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_UNIXFORMAT));
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_NEW));
                    USER_EXPECT(robot::MessageBoxes().empty());
                    USER_EXPECT(FetchPrinterBlock()->PrinterTable.Entry[5][0] == '\0');
                    USER_EXPECT(FetchPrinterBlock()->SelectedPrinter[0] == '\0');
                    USER_EXPECT(FetchServerBlock()->ServerTable.Entry[2][0] == '\0');
                    USER_EXPECT(FetchServerBlock()->ServerUnixFlags[2] == 0);
                    USER_EXPECT(FetchPrintFileSpec()->szFileName[0] == '\0');
                    USER_EXPECT(AppState.ConfigModified == 0);
                    USER_EXPECT(robot::MenuItemAttributes(frame, IDM_NOLPRMESSAGES) & MIA_CHECKED);
                    USER_EXPECT(robot::MenuItemAttributes(frame, IDM_UNIXFORMAT) & MIA_CHECKED);
                    Exit(frame);  // nothing unsaved: no question
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, OptionsFlipTheirCheckMarksWithoutMarkingTheConfiguration) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    // Each option goes from on to off and back to on. The mask picks the check
                    // mark out of the item's other attributes.
                    for (USHORT item : {IDM_NOLPRMESSAGES, IDM_UNIXFORMAT}) {
                        USER_EXPECT(robot::MenuItemAttributes(frame, item) & MIA_CHECKED);
                        USER_EXPECT(robot::ClickMenuItem(frame, item));
                        USER_EXPECT(!(robot::MenuItemAttributes(frame, item) & MIA_CHECKED));
                        USER_EXPECT(robot::ClickMenuItem(frame, item));
                        USER_EXPECT(robot::MenuItemAttributes(frame, item) & MIA_CHECKED);
                    }
                    USER_EXPECT(AppState.ConfigModified == 0);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, SaveWritesTheCurrentFileWithoutAsking) {
    std::string file = dir + "/current.ini";
    std::remove(file.c_str());
    EXPECT_EXIT(RunVantrel([this] {
                    HWND frame = WaitForMainWindow();
                    // The slash at the end of the directory is deliberate: the file must still
                    // land at dir/current.ini, where the test looks for it.
                    SetSaveFile(dir + "/", "current.ini");
                    AppState.ConfigModified = 1;
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_SAVE));
                    USER_EXPECT(robot::MessageBoxes().empty());
                    USER_EXPECT(AppState.ConfigModified == 0);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
    struct stat info {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
}

// The commands dispatched to the client from its queue, in order.
std::vector<USHORT> CommandsPosted() {
    // Keeps order and repeats, so a command posted twice shows up twice. For WM_COMMAND the
    // command's number is in the low 16 bits of mp1. It sees only what came after RecordMessages
    // was called.
    std::vector<USHORT> commands;
    for (const QMSG& m : robot::MessagesRecorded()) {
        if (m.msg == WM_COMMAND) commands.push_back(SHORT1FROMMP(m.mp1));
    }
    return commands;
}

// Without a current file Save works as Save as; without a file to print (or
// one whose name begins with a blank) Print first asks for the file.
TEST_F(MainWindowTest, SaveWithoutAFileIsSaveAsAndPrintWithoutAFileSelectsOne) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    // Has to come before the first click, or the command that Save posts would be
                    // missing from the list.
                    robot::RecordMessages(AppState.hwndClient);
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_SAVE));
                    USER_EXPECT(robot::WaitForWindow("Save Vantrel configuration file") != 0);
                    robot::Key(VK_ESC);
                    USER_EXPECT(robot::WaitForWindowGone("Save Vantrel configuration file"));
                    std::strcpy(FetchPrintFileSpec()->szDirectory, "/tmp");
                    // The name isn't empty, yet its leading blank makes Print treat it as no file,
                    // even with a directory set.
                    std::strcpy(FetchPrintFileSpec()->szFileName, " a.txt");
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
                    USER_EXPECT(robot::WaitForWindow("Select file for printing") != 0);
                    robot::Key(VK_ESC);
                    USER_EXPECT(robot::WaitForWindowGone("Select file for printing"));
                    // The menu's commands reach the client through its frame;
                    // what the client posts itself comes straight to it.
                    std::vector<USHORT> expected{IDM_SAVEAS, IDM_SELECTFILE};
                    // Save posts IDM_SAVEAS and Print posts IDM_SELECTFILE, in that order; one
                    // more command or a swapped pair fails the comparison.
                    USER_EXPECT(CommandsPosted() == expected);
                    // No print object window may exist: Print stopped at choosing a file and
                    // started nothing.
                    USER_EXPECT(!WinIsWindow(AppState.hab, AppState.hwndPrintObject));
                    USER_EXPECT(robot::MessageBoxes().empty());
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// A dialog over a main window near the screen's right and lower edges is
// kept on the screen; Esc closes it, as Enter does.
TEST_F(MainWindowTest, AboutStaysOnTheScreenOverAWindowAtItsEdges) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
                    // Presentation Manager counts y upwards from the lower edge, so -150 puts the
                    // frame's bottom 150 pixels below the screen, and only 60 columns remain at
                    // the right. SWP_MOVE alone leaves the size as it is, and the two zeros are
                    // ignored.
                    WinSetWindowPos(frame, HWND_TOP, screenWidth - 60, -150, 0, 0, SWP_MOVE);
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
                    // The dialog's title is one digit shorter than the main window's, Vantrel
                    // 0.11, so the two strings must not be mixed up.
                    HWND about = robot::WaitForWindow("Vantrel 0.1");
                    USER_EXPECT(about != 0);
                    SWP swp{};
                    WinQueryWindowPos(about, &swp);
                    // The dialog is pushed back just far enough to touch both edges. On a screen
                    // 1024 wide the frame starts at 964, and a dialog 300 wide would have to sit
                    // at 724.
                    USER_EXPECT(swp.x + swp.cx == screenWidth);
                    USER_EXPECT(swp.y == 0);
                    // Taken while the dialog is still open; the Esc that follows closes it.
                    USER_EXPECT(robot::SavePng(about, std::string(VANTREL_BIN_DIR) + "/../tests/about.png"));
                    robot::Key(VK_ESC);
                    USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
                    USER_EXPECT(robot::WaitForWindow("Vantrel 0.1") != 0);
                    robot::Key(VK_NEWLINE);
                    USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
