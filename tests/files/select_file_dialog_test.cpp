// SPDX-License-Identifier: Apache-2.0
// Dialog 104: choosing the file to print, and printing it from the dialog.
#include "files_test_support.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

using namespace filestest;

constexpr const char* PLEASE_SPECIFY = "Please specify the file to print.";
// Expected when the directory's path runs past the 100 characters its field shows. Retry then
// leads back to the directory list, while the file-name refusal below leads back to the file list.
constexpr const char* DIRECTORY_TOO_LONG =
    "The name of the current directory is too long for Vantrel to keep whole.  Please choose a directory with a "
    "shorter path.";
constexpr const char* FILE_NAME_TOO_LONG =
    "The name of the file is too long for Vantrel to keep whole.  Please choose a file with a shorter name.";

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Prints end in their own time, so tests that wait for one poll this instead of asking once.
bool PrintEnabled(HWND dialog) { return robot::IsEnabled(Control(dialog, IDB_PRINT)); }

// An lpr on PATH that notes each run's arguments, one line a run, and waits
// until the test lets it end.
class SelectFileTest : public FilesTest {
protected:
    // With the threadsafe style the death test's child runs the test again from its start, this
    // set-up included. It empties and rebuilds the same tree before the program runs, and the
    // test's process reads the log there after the child has ended.
    void SetUp() override {
        FilesTest::SetUp();
        c = Directory("c");
        File("c/a.txt", "text");
        Directory("c/sub");
        File("c/sub/b.txt");
        // Beside c, not in it: only c becomes a drive, so neither this folder nor the log and
        // release files turn up in the dialog's lists.
        std::string bin = Directory("bin");
        std::ofstream lpr(bin + "/lpr");
        // The shell's printf repeats its format for each argument, so -n, -f and a path give
        // "-n|-f|path|", and echo ends the line. Both append, so a second run would show as a
        // second line. The loop ends once the release file exists; as no test removes that file, a
        // later lpr would end at once.
        lpr << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << LprLog() << "'\necho >> '" << LprLog() << "'\n"
            << "while [ ! -e '" << Release() << "' ]; do sleep 0.02; done\n";
        // Closing writes out what the stream still buffers, so the script is whole before anything
        // can run it.
        lpr.close();
        // A file made by a stream has no execute permission, and the search along PATH needs it.
        chmod((bin + "/lpr").c_str(), 0755);
        // In front of the old PATH, so this lpr is found before one installed on the machine. The
        // program and the processes it starts inherit the setting.
        setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    }
    std::string LprLog() const { return tree + "/lpr.log"; }
    std::string Release() const { return tree + "/release"; }
    std::string c;
};

TEST_F(SelectFileTest, EnterWithTheBlankNameKeepsItAndPrintThenOpensTheDialogAgain) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                USER_EXPECT(AppState.hwndFileDialog == dialog);
                // With both fields disabled the user cannot type a name; directory and file come
                // from the lists.
                USER_EXPECT(!robot::IsEnabled(Control(dialog, IDE_FILE_NAME)));
                USER_EXPECT(!robot::IsEnabled(Control(dialog, IDE_CURRENT_DIRECTORY)));
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(AppState.hwndFileDialog == 0);
                // The root of the drive keeps its trailing slash, unlike a folder below it, which
                // is stored as c + "/sub".
                USER_EXPECT(std::string(FetchPrintFileSpec()->szDirectory) == c + "/");
                // The blank is stored as one space, not as an empty string, and the Print command
                // below must still take it as no file.
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == " ");
                // Choosing a file to print does not mark the configuration as changed.
                USER_EXPECT(AppState.ConfigModified == 0);
                // No file to print: Print asks for one.
                USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, IDM_PRINT));
                dialog = robot::WaitForWindow(SELECT_FILE_TITLE);
                USER_EXPECT(dialog != 0);
                Pick(dialog, IDL_FILES, "a.txt");
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == "a.txt");
                // Reopened: a blank name again, and the process's current directory.
                std::strcpy(FetchPrintFileSpec()->szDirectory, "/elsewhere");
                dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == " ");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/");
                robot::Key(VK_ESC);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(AppState.hwndFileDialog == 0);
                // The dialog showed c + "/" while "/elsewhere" was stored, so a Cancel that wrote
                // its field back would be seen here.
                USER_EXPECT(std::string(FetchPrintFileSpec()->szDirectory) == "/elsewhere");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(LprLog()), "") << "nothing was printed";
}

// The release file does not exist yet, so the first lpr cannot end before the second press and
// make room for a second print.
TEST_F(SelectFileTest, PrintTwiceAtOnceRunsOnePrintAndTheDialogStaysOpen) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                HWND frame = WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                Pick(dialog, IDL_FILES, "a.txt");
                Press(dialog, IDB_PRINT);
                Press(dialog, IDB_PRINT);
                USER_EXPECT(robot::WaitUntil([] { return AppState.PrintBusy == 1; }));
                USER_EXPECT(!PrintEnabled(dialog));
                USER_EXPECT(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED);
                USER_EXPECT(robot::FindWindow(SELECT_FILE_TITLE) == dialog);
                // Print stores the picked name as Enter does, though the dialog stays open.
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == "a.txt");
                // The empty file is the signal: the waiting lpr looks for it every 0.02 seconds
                // and then ends.
                std::ofstream(Release()).close();
                USER_EXPECT(robot::WaitUntil([&] { return PrintEnabled(dialog); }));
                USER_EXPECT(
                    robot::WaitUntil([&] { return !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED); }));
                USER_EXPECT(AppState.hwndFileDialog == dialog);
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    // Exactly one line; a print from the second press would have appended another.
    EXPECT_EQ(ReadText(LprLog()), "-n|-f|" + c + "/a.txt|\n");
}

TEST_F(SelectFileTest, PrintWithTheBlankNameAsksForTheFileOverTheDialog) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                Press(dialog, IDB_PRINT);
                HWND box = ExpectBox(PLEASE_SPECIFY);
                // The box belongs to the dialog, not to the main window.
                USER_EXPECT(WinQueryWindow(box, QW_OWNER) == dialog);
                robot::AnswerMessageBox(box, MBID_RETRY);
                USER_EXPECT(robot::WaitUntil([&] { return robot::Focus() == Control(dialog, IDL_FILES); }));
                USER_EXPECT(robot::FindWindow(SELECT_FILE_TITLE) == dialog);
                // The refused attempt has its own object window. Waiting until it is gone makes
                // the next press a fresh attempt, not one that meets the first still ending.
                USER_EXPECT(
                    robot::WaitUntil([&] { return !WinIsWindow(AppState.hab, AppState.hwndSelectPrintObject); }));
                Press(dialog, IDB_PRINT);
                // Cancel in the box closes the dialog as well, where Retry kept it open.
                robot::AnswerMessageBox(ExpectBox(PLEASE_SPECIFY), MBID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(AppState.hwndFileDialog == 0);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(LprLog()), "");
}

TEST_F(SelectFileTest, OpenedWhileFilePrintRunsPrintIsDisabledUntilThatPrintEnds) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                WaitForMainWindow();
                // Filled in directly, so the print starts from the menu without the dialog ever
                // having been open.
                std::strcpy(FetchPrintFileSpec()->szDirectory, c.c_str());
                std::strcpy(FetchPrintFileSpec()->szFileName, "a.txt");
                USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, IDM_PRINT));
                // The dialog must open after the print has begun, or its Print button would
                // rightly be enabled.
                USER_EXPECT(robot::WaitUntil([] { return AppState.PrintBusy == 1; }));
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                USER_EXPECT(!PrintEnabled(dialog));
                std::ofstream(Release()).close();
                // The print's end reaches a dialog that did not start it.
                USER_EXPECT(robot::WaitUntil([&] { return PrintEnabled(dialog); }));
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    // The directory was stored without a trailing slash, so the program put one between it and the
    // name.
    EXPECT_EQ(ReadText(LprLog()), "-n|-f|" + c + "/a.txt|\n");
}

// Names the fields would cut are refused, and nothing is stored under them.
TEST_F(SelectFileTest, ADirectoryOrFileNameTheFieldsWouldCutIsRefused) {
    // The folder's name alone fills the field's 100 characters, so with c in front the path must
    // be cut. The long file name has 90 + 4 = 94 characters against the 79 that are kept.
    const std::string longDirectory(100, 'd');
    const std::string longName = std::string(90, 'n') + ".txt";
    const std::string longestWhole = std::string(75, 'w') + ".txt";  // 79 characters
    Directory("c/" + longDirectory);
    File("c/" + longDirectory + "/x.txt");
    File("c/" + longName);
    File("c/" + longestWhole);
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([&, this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                // The picked name arrives cut to 79 characters.
                Pick(dialog, IDL_FILES, longName);
                // The cut text is 79 characters long, just like the longest name that is accepted
                // further down, so the length of the field's text cannot tell the two apart.
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == longName.substr(0, 79));
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(FILE_NAME_TOO_LONG), MBID_RETRY);
                USER_EXPECT(robot::Focus() == Control(dialog, IDL_FILES));
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName).empty());
                Press(dialog, IDB_PRINT);
                robot::AnswerMessageBox(ExpectBox(FILE_NAME_TOO_LONG), MBID_RETRY);
                // Print refuses the name before a worker's object window is left running.
                USER_EXPECT(!WinIsWindow(AppState.hab, AppState.hwndSelectPrintObject));
                // A directory whose path is longer than the field.
                OpenInList(dialog, longDirectory);
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == (c + "/" + longDirectory).substr(0, 100));
                // A short name, so that only the directory can be the reason for the refusal.
                Pick(dialog, IDL_FILES, "x.txt");
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(DIRECTORY_TOO_LONG), MBID_RETRY);
                USER_EXPECT(robot::Focus() == Control(dialog, IDL_DIRECTORIES));
                // Still the root stored by the earlier attempts: the cut path has not replaced it.
                USER_EXPECT(std::string(FetchPrintFileSpec()->szDirectory) == c + "/");
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName).empty());
                // Back up: a name of 79 characters is whole.
                OpenInList(dialog, "..");
                Pick(dialog, IDL_FILES, longestWhole);
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == longestWhole);
                USER_EXPECT(robot::MessageBoxes().empty());
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(LprLog()), "");
}

// Cancel keeps what the failed Enter had read: the directory, not the name.
TEST_F(SelectFileTest, CancelAfterAFailedEnterKeepsTheDirectoryThatEnterRead) {
    // 85 + 4 = 89 characters, too long for the name, while the path of sub fits. Enter therefore
    // gets past the directory and fails at the name.
    const std::string longName = std::string(85, 'n') + ".txt";
    File("c/sub/" + longName);
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([&, this] {
                WaitForMainWindow();
                // Marker values, so the checks at the end can tell a field that was written from
                // one left alone.
                std::strcpy(FetchPrintFileSpec()->szDirectory, "/before");
                std::strcpy(FetchPrintFileSpec()->szFileName, "before.txt");
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                OpenInList(dialog, "sub");
                Pick(dialog, IDL_FILES, longName);
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(FILE_NAME_TOO_LONG), MBID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(AppState.hwndFileDialog == 0);
                USER_EXPECT(std::string(FetchPrintFileSpec()->szDirectory) == c + "/sub");
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == "before.txt");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

// Enter in the directory list opens the directory and the dialog stays; in
// the file list, which only picks, it is the dialog's Enter button.
TEST_F(SelectFileTest, EnterOpensADirectoryInItsListAndTakesTheFilePickedInTheFileList) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                OpenInList(dialog, "sub");
                USER_EXPECT(robot::FindWindow(SELECT_FILE_TITLE) == dialog);
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/sub");
                // The list was filled anew: a.txt of the parent folder is gone.
                USER_EXPECT(Items(dialog, IDL_FILES) == std::vector<std::string>{"b.txt"});
                Pick(dialog, IDL_FILES, "b.txt");
                // Pick clicked into the file list and left the focus there, so this Enter goes to
                // that list and not to the directory list.
                robot::Key(VK_NEWLINE);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(std::string(FetchPrintFileSpec()->szDirectory) == c + "/sub");
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == "b.txt");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadText(LprLog()), "") << "nothing was printed";
}

}  // namespace
