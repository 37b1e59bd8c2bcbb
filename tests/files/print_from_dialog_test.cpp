// SPDX-License-Identifier: Apache-2.0
// From the Select-file dialog to lpr: a file whose name holds blanks and shell
// characters reaches lpr whole, as one argument, while the dialog stays live.
#include "files_test_support.h"

#include "pm/gfx/scale.h"
#include "support/argument_record.h"
#include "support/process_holdings.h"

#include <cstdlib>
#include <iterator>
#include <sys/socket.h>
#include <sys/un.h>

namespace {

using namespace filestest;

// Prints a picked file from the Select-file dialog through a recording lpr and checks what reached
// it. The environment set up by the fixture links the two: lpr writes its arguments to a record
// file and stays alive until a release file exists, so a test decides how long a print lasts.
// Checks on the dialog run in the child process, while those after EXPECT_EXIT look at the files
// it left behind. Further tests save pictures of the dialogs and repeat the print many times to
// see that the process holds no more than before.
std::vector<std::string> ReadRecord(const std::string& path) { return ReadArgumentRecord(path); }

// Both the folder and the file name contain blanks, so a path split anywhere on its way to lpr
// shows up as extra arguments.
class PrintFromDialogTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        c = Directory("c");
        File("c/my docs/" + fileName, "to print");
        Directory("c/my docs/older");
        record = tree + "/record";
        release = tree + "/release";
        // These variables must be set before the program starts, as lpr receives them through the
        // program's environment.
        setenv("RECORDING_LPR_OUT", record.c_str(), 1);
        setenv("RECORDING_LPR_WAIT_FOR", release.c_str(), 1);
        // The recording lpr's directory goes in front of the old search path, so it is found
        // before an installed lpr.
        setenv("PATH", (std::string(RECORDING_LPR_DIR) + ":" + std::getenv("PATH")).c_str(), 1);
    }
    // The Select-file dialog, opened on "my docs" with the file picked.
    HWND DialogWithTheFilePicked() const {
        WaitForMainWindow();
        HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
        // The folder has to be opened before the pick, because opening it refills the file list.
        OpenInList(dialog, "my docs");
        Pick(dialog, IDL_FILES, fileName);
        return dialog;
    }
    // A shell would end the command at the semicolon, run touch and expand the star. As a member
    // initializer it is set before SetUp, which uses it to create the file.
    const std::string fileName = "report; $(touch gotcha) & 'q' *.txt";
    std::string c;
    std::string record;
    std::string release;
};

TEST_F(PrintFromDialogTest, ThePickedFileReachesLprAsOneArgumentWhileTheDialogAnswers) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                HWND dialog = DialogWithTheFilePicked();
                Press(dialog, IDB_PRINT);
                USER_EXPECT(robot::WaitUntil([&] { return ReadRecord(record).size() >= 4; }));
                std::vector<std::string> arguments = ReadRecord(record);
                arguments.erase(arguments.begin());  // the program's own path
                USER_EXPECT(arguments == (std::vector<std::string>{"-n", "-f", c + "/my docs/" + fileName}));
                // lpr still runs: the dialog browses on.
                USER_EXPECT(AppState.PrintBusy == 1);
                OpenInList(dialog, "older");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/my docs/older");
                USER_EXPECT(Items(dialog, IDL_FILES).empty());
                std::ofstream(release).close();
                USER_EXPECT(robot::WaitUntil([&] { return robot::IsEnabled(Control(dialog, IDB_PRINT)); }));
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(c + "/my docs/gotcha"));
    EXPECT_FALSE(std::filesystem::exists("gotcha"));
}

// Pictures of the dialogs as a user sees them, at scale 1 and 2, to look at.
TEST_F(PrintFromDialogTest, SnapshotsOfTheSelectFileAndSaveDialogs) {
    for (int scale : {1, 2}) {
        const std::string out = std::string(VANTREL_BIN_DIR) + "/../tests/files_scale" + std::to_string(scale) + "_";
        EXPECT_EXIT(
            {
                UseDrives({"c"});
                setenv("VANTREL_SCREEN", "2048x1536", 1);
                pm::gfx::SetDisplayScale(static_cast<float>(scale));
                pm::gfx::DisplayScale();  // fixed now, before the display starts
                RunVantrel([&] {
                    WaitForMainWindow();
                    HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                    OpenInList(dialog, "my docs");
                    Pick(dialog, IDL_FILES, fileName);
                    USER_EXPECT(robot::SavePng(dialog, out + "select_file_dialog.png"));
                    Press(dialog, DID_CANCEL);
                    dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                    robot::Click(Control(dialog, IDE_FILE_NAME));
                    robot::Key(VK_END);
                    robot::Key(VK_BACKSPACE);
                    robot::Type("office.ini");
                    USER_EXPECT(robot::SavePng(dialog, out + "save_dialog.png"));
                    Press(dialog, DID_CANCEL);
                    Exit();
                });
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The dialog closed and opened again while its own print runs opens with
// Print disabled; the print's end enables it in the dialog now open.
TEST_F(PrintFromDialogTest, ADialogReopenedDuringItsOwnPrintGetsPrintBackWhenThePrintEnds) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                HWND first = DialogWithTheFilePicked();
                Press(first, IDB_PRINT);
                USER_EXPECT(robot::WaitUntil([&] { return ReadRecord(record).size() >= 4; }));
                USER_EXPECT(!robot::IsEnabled(Control(first, IDB_PRINT)));
                Press(first, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                HWND second = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                USER_EXPECT(second != first);
                USER_EXPECT(!robot::IsEnabled(Control(second, IDB_PRINT)));
                std::ofstream(release).close();
                USER_EXPECT(
                    robot::WaitUntil([&] { return !WinIsWindow(AppState.hab, AppState.hwndSelectPrintObject); }));
                USER_EXPECT(robot::WaitUntil([&] { return robot::IsEnabled(Control(second, IDB_PRINT)); }));
                Press(second, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

// A FIFO, a socket and a device in the file list are no files to print: lpr
// would wait on them for ever. Enter and Print refuse them at once, naming
// them, and start nothing; a link to a file is a file.
TEST_F(PrintFromDialogTest, APickThatIsNoRegularFileIsRefusedAndNothingStarts) {
    const std::string folder = c + "/my docs";
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s/socket", folder.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::filesystem::create_symlink("/dev/null", folder + "/device");
    std::filesystem::create_symlink(fileName, folder + "/link");
    std::ofstream(release).close();
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([&] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                OpenInList(dialog, "my docs");
                for (const char* name : {"pipe", "socket", "device"}) {
                    for (USHORT button : {IDB_PRINT, DID_OK}) {
                        Pick(dialog, IDL_FILES, name);
                        Press(dialog, button);
                        HWND box =
                            ExpectBox(folder + "/" + name + " is not a regular file.  Only files can be printed.");
                        USER_EXPECT(robot::AnswerMessageBox(box, MBID_RETRY));
                        USER_EXPECT(robot::Focus() == Control(dialog, IDL_FILES));
                        USER_EXPECT(robot::IsEnabled(Control(dialog, IDB_PRINT)));
                        USER_EXPECT(!(robot::MenuItemAttributes(AppState.hwndFrame, IDM_PRINT) & MIA_DISABLED));
                        USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) != name);
                    }
                }
                USER_EXPECT(!std::filesystem::exists(record));  // no lpr ran
                // Cancel in the box ends the dialog as Cancel, with nothing chosen.
                Pick(dialog, IDL_FILES, "pipe");
                Press(dialog, DID_OK);
                USER_EXPECT(robot::AnswerMessageBox(robot::WaitForMessageBox(), MBID_CANCEL));
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(FetchPrintFileSpec()->szFileName[0] == '\0');
                USER_EXPECT(AppState.hwndFileDialog == 0);
                // The link to a file prints.
                dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                Pick(dialog, IDL_FILES, "link");
                Press(dialog, IDB_PRINT);
                USER_EXPECT(robot::WaitUntil([&] { return ReadRecord(record).size() >= 4; }));
                USER_EXPECT(ReadRecord(record).back() == folder + "/link");
                USER_EXPECT(robot::WaitUntil([&] { return robot::IsEnabled(Control(dialog, IDB_PRINT)); }));
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    close(listener);
}

constexpr int SOAK_PRINTS = 1000;

// A thousand prints in a row with the dialog's Print: each runs lpr once, the
// dialog answers while they run, and afterwards nothing they used is left.
TEST_F(PrintFromDialogTest, AThousandPrintsFromTheDialogLeaveNothingBehind) {
    const std::string log = tree + "/lpr.log";
    setenv("RECORDING_LPR_LOG", log.c_str(), 1);
    unsetenv("RECORDING_LPR_OUT");
    std::ofstream(release).close();  // every lpr ends at once
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                HWND dialog = DialogWithTheFilePicked();
                HWND print = Control(dialog, IDB_PRINT);
                const programtest::ProcessHoldings before = programtest::WhatTheProcessHolds();
                for (int run = 0; run < SOAK_PRINTS; ++run) {
                    HWND previous = AppState.hwndSelectPrintObject;
                    robot::Click(print);
                    // The dialog answers while the worker lives.
                    USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/my docs");
                    USER_EXPECT(robot::WaitUntil([&] {
                        return AppState.hwndSelectPrintObject != previous &&
                               !WinIsWindow(AppState.hab, AppState.hwndSelectPrintObject) && robot::IsEnabled(print);
                    }));
                }
                USER_EXPECT(programtest::HoldsAgain(before));
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream lines(log);
    int prints = 0;
    for (std::string line; std::getline(lines, line);) prints += line == "-n|-f|" + c + "/my docs/" + fileName + "|";
    EXPECT_EQ(prints, SOAK_PRINTS);
}

}  // namespace
