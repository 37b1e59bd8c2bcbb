// SPDX-License-Identifier: Apache-2.0
// Dialogs 102 and 103: opening and saving configurations under names of the
// user's own.
#include "files_test_support.h"

#include "config/config_test_support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace filestest;
using configtest::MaskedFile;
using configtest::ReadBytes;
using configtest::UnmaskedLines;

constexpr const char* NAME_NOT_COMPLETED = "Configuration filename field not completed";
// The Save dialog shows this text when a picked name was cut to fit its field, so that a shortened
// name cannot quietly become the name of a new file.
constexpr const char* FILE_NAME_TOO_LONG =
    "The name of the file is too long for Vantrel to keep whole.  Please choose a file with a shorter name.";

// The path is the stored directory and the picked name as the dialog joins them. A followed link
// gets a longer text, with its target in brackets after the path, so the link test builds that
// question itself.
std::string OverwriteQuestion(const std::string& path) {
    return "File, " + path + ", already exists.  Do you wish to overwrite (YES)?";
}

// Each test starts with one drive that holds a saved configuration and an empty sub-directory.
// EXPECT_EXIT runs its block in a child process, so what the program changes in memory is lost to
// the test body: AppState and the stored names are checked inside the block with USER_EXPECT, and
// the files on disk after it.
class ConfigDialogTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        c = Directory("c");
        Directory("c/sub");
        // The two numbers in the header count the printer and server lines that follow: "1 1" here
        // for one of each, "1 0" in a file with a single printer, "0 0" in one with neither. The
        // blank at the end of "HOST1 " belongs to the value and must survive loading.
        saved = File("c/saved.ini", MaskedFile({"Vantrel 1 1", "0 printer = PRN1 Laser", "0 server = Y HOST1 "}));
    }
    std::string c;
    std::string saved;
};

// Goes through Open three times in one run, because each dialog starts from the name and directory
// the one before it left behind.
TEST_F(ConfigDialogTest, OpenWithoutAPickReportsTheFailedReadAndOpenOfAPickLoadsIt) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                // The field only displays the name in this dialog. A name comes from the list or
                // from what was stored earlier, which is why a refused open puts the focus on the
                // list and not on the field.
                USER_EXPECT(!robot::IsEnabled(Control(dialog, IDE_FILE_NAME)));
                // The blank name is taken, and reading a file of that name fails.
                Press(dialog, DID_OK);
                // The name is a single blank, so the text is the directory, the separator, that
                // blank and the full stop that ends the sentence. Retry keeps the dialog open for
                // another choice.
                robot::AnswerMessageBox(ExpectBox("Unable to open file " + c + "/ ."), MBID_RETRY);
                USER_EXPECT(robot::Focus() == Control(dialog, IDL_FILES));
                USER_EXPECT(robot::FindWindow(OPEN_TITLE) == dialog);
                Pick(dialog, IDL_FILES, "saved.ini");
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(OPEN_TITLE));
                USER_EXPECT(std::string(FetchPrinterBlock()->PrinterTable.Entry[0]) == "PRN1 Laser");
                USER_EXPECT(std::string(FetchServerBlock()->ServerTable.Entry[0]) == "HOST1 ");
                // File > Save now writes back to the file that was opened.
                USER_EXPECT(std::string(FetchConfigSaveSpec()->szDirectory) == c + "/");
                // Opening sets the name for saving as well as the one for opening; without this,
                // File > Save would have no file to write to and would ask for a name.
                USER_EXPECT(std::string(FetchConfigSaveSpec()->szFileName) == "saved.ini");
                // Reopened: the stored name, the process's current directory.
                dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == "saved.ini");
                OpenInList(dialog, "sub");
                Press(dialog, DID_OK);
                // The stored name is joined to the directory browsed to, so the program looks for
                // saved.ini in "sub", where there is none. Cancel, unlike Retry, closes the Open
                // dialog together with the message.
                robot::AnswerMessageBox(ExpectBox("Unable to open file " + c + "/sub/saved.ini."), MBID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(OPEN_TITLE));
                // The directory is stored although the read failed. A sub-directory is kept
                // without a separator at its end, while the root above was kept as c + "/"; code
                // that joins a name to it has to handle both forms.
                USER_EXPECT(std::string(FetchConfigOpenSpec()->szDirectory) == c + "/sub");
                dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/sub");
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == "saved.ini");
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

// No returns to the name field with the dialog still open, Cancel closes the dialog without
// saving, and Yes writes the file. ConfigModified tells the last two apart: it stays 1 after
// Cancel and drops to 0 once the file is written.
TEST_F(ConfigDialogTest, SaveOntoAnExistingFileAsksAndEachAnswerDoesWhatItSays) {
    const std::string before = ReadBytes(saved);
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([this] {
                WaitForMainWindow();
                // Entry 3 is filled while the entries before it stay empty, to show how gaps in
                // the table are saved. The copy goes straight into memory, past the program's own
                // dialogs, so the modified flag is set by hand.
                std::strcpy(FetchPrinterBlock()->PrinterTable.Entry[3], "PRN9 New");
                AppState.ConfigModified = 1;
                HWND dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                Pick(dialog, IDL_FILES, "saved.ini");
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == "saved.ini");
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(OverwriteQuestion(saved)), MBID_NO);
                USER_EXPECT(robot::Focus() == Control(dialog, IDE_FILE_NAME));
                USER_EXPECT(robot::FindWindow(SAVE_TITLE) == dialog);
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(OverwriteQuestion(saved)), MBID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                USER_EXPECT(AppState.ConfigModified == 1);
                dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                // Cancelling the question did not discard the picked name, so the reopened dialog
                // offers it again and OK can be pressed without another pick.
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == "saved.ini");
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(OverwriteQuestion(saved)), MBID_YES);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                USER_EXPECT(AppState.ConfigModified == 0);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    // The printer from Entry[3] is written as number 0: lines are numbered in the order they are
    // saved, not by table position. The old printer and server lines are gone, so the file was
    // replaced as a whole and not added to.
    EXPECT_EQ(UnmaskedLines(saved), (std::vector<std::string>{"Vantrel 1 0", "0 printer = PRN9 New"}));
}

// Typed straight into the field the dialog opens with: the name typed is
// the name saved, and Open lists it.
TEST_F(ConfigDialogTest, SaveAsSavesTheNameTypedAndOpenFindsIt) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([] {
                WaitForMainWindow();
                std::strcpy(FetchPrinterBlock()->PrinterTable.Entry[0], "PRN9 Mine");
                HWND dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                USER_EXPECT(robot::Focus() == Control(dialog, IDE_FILE_NAME));
                // The field opens holding a single blank, and the first key typed has to replace
                // it. Otherwise the stored name would be " mine.ini" and the comparison below
                // would fail.
                robot::Type("mine.ini");
                robot::Key(VK_NEWLINE);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                USER_EXPECT(std::string(FetchConfigSaveSpec()->szFileName) == "mine.ini");
                USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, IDM_NEW));
                dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                USER_EXPECT(Items(dialog, IDL_FILES) == (std::vector<std::string>{"mine.ini", "saved.ini"}));
                Pick(dialog, IDL_FILES, "mine.ini");
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(OPEN_TITLE));
                USER_EXPECT(std::string(FetchPrinterBlock()->PrinterTable.Entry[0]) == "PRN9 Mine");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> names = configtest::TempDirectory::NamesIn(c);
    // Sorted so that the comparison does not depend on the order in which the directory is read.
    // The exact list also shows that saving left no other file behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"mine.ini", "saved.ini", "sub"}));
}

// A file that may not be read is there all the same: it is not overwritten
// without the question.
TEST_F(ConfigDialogTest, SaveOntoAFileThatCannotBeReadAsksFirst) {
    // Mode 0200 lets the owner write the file but not read it. Root may read a file whatever its
    // mode, so RunAsUser has to come before the program starts or the case would not arise.
    const std::string locked = File("c/locked.ini", MaskedFile({"Vantrel 1 0", "0 printer = OLD1 Kept"}), 0200);
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunAsUser();
            RunVantrel([&] {
                WaitForMainWindow();
                std::strcpy(FetchPrinterBlock()->PrinterTable.Entry[0], "PRN9 New");
                HWND dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                Pick(dialog, IDL_FILES, "locked.ini");
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(OverwriteQuestion(locked)), MBID_NO);
                USER_EXPECT(robot::Focus() == Control(dialog, IDE_FILE_NAME));
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(OverwriteQuestion(locked)), MBID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                // No pick is needed here: the name stored before the cancelled question is still
                // in the field.
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(OverwriteQuestion(locked)), MBID_YES);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(UnmaskedLines(locked), (std::vector<std::string>{"Vantrel 1 0", "0 printer = PRN9 New"}));
}

TEST_F(ConfigDialogTest, SaveRefusesABlankNameAndACutPickButTakesATypedName) {
    // The name has 90 + 4 = 94 characters, more than the field keeps. What is left after the pick
    // is a run of "n" without ".ini", which would name a different file from the one picked.
    const std::string longName = std::string(90, 'n') + ".ini";
    File("c/" + longName);
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([&, this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == " ");
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(NAME_NOT_COMPLETED), MBID_RETRY);
                USER_EXPECT(robot::Focus() == Control(dialog, IDE_FILE_NAME));
                Pick(dialog, IDL_FILES, longName);
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(FILE_NAME_TOO_LONG), MBID_RETRY);
                USER_EXPECT(robot::Focus() == Control(dialog, IDE_FILE_NAME));
                // The cut name was refused before it was stored, so the blank from the first
                // attempt is still there.
                USER_EXPECT(std::string(FetchConfigSaveSpec()->szFileName) == " ");
                // Typing replaces the cut name: it is the user's own now.
                robot::Key(VK_END);
                // 79 backspaces from the end are enough to empty the field, so at most 79 of the
                // 94 characters were kept. A higher limit in the program needs a higher count
                // here.
                for (int i = 0; i < 79; ++i) robot::Key(VK_BACKSPACE);
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME).empty());
                robot::Type("mine.ini");
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                // Reopened after browsing elsewhere: the stored name, the current directory.
                dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                OpenInList(dialog, "sub");
                // Cancel drops the choice of a file but not the change of directory, which belongs
                // to the process. That is why the Save dialog opens in "sub" although it last
                // saved in the root.
                Press(dialog, DID_CANCEL);
                dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == "mine.ini");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/sub");
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    // Nothing was entered in this run, so the file is a header with both counts at zero and no
    // lines after it.
    EXPECT_EQ(UnmaskedLines(c + "/mine.ini"), std::vector<std::string>{"Vantrel 0 0"});
}

// The Save dialog refused the blank name and was cancelled: the refused
// name stays stored, and neither File > Save nor "save, then exit" may write
// a file of that name; both ask for a name instead.
TEST_F(ConfigDialogTest, ARefusedNameLeftStoredIsNoNameForSave) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([] {
                WaitForMainWindow();
                // Without unsaved changes the program would have no reason to ask anything on
                // exit, and the second half of this test depends on that question.
                AppState.ConfigModified = 1;
                HWND dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(NAME_NOT_COMPLETED), MBID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                USER_EXPECT(std::string(FetchConfigSaveSpec()->szFileName) == " ");

                // The stored blank is not an empty string, so a test for emptiness alone would
                // take it for a name. Save has to open the dialog instead.
                USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, IDM_SAVE));
                dialog = robot::WaitForWindow(SAVE_TITLE);
                USER_EXPECT(dialog != 0);
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                USER_EXPECT(AppState.ConfigModified == 1);

                Exit();
                // In the close question No means "save, then exit" and Yes means "exit without
                // saving". Swapping the two answers would end the program here and skip the Save
                // dialog.
                robot::AnswerMessageBox(robot::WaitForMessageBox(), MBID_NO);
                dialog = robot::WaitForWindow(SAVE_TITLE);
                USER_EXPECT(dialog != 0);
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                robot::WaitIdle();
                // Cancelling the Save dialog also calls off the exit. The flag holds another value
                // than before, but not zero, so the next Exit asks again; code that compares it
                // with 1 alone would miss this state.
                USER_EXPECT(AppState.ConfigModified == 3);
                Exit();
                robot::AnswerMessageBox(robot::WaitForMessageBox(), MBID_YES);
            });
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> names = configtest::TempDirectory::NamesIn(c);
    std::sort(names.begin(), names.end());
    // Neither attempt to save created a file whose name is a blank, and leaving with Yes wrote
    // nothing either.
    EXPECT_EQ(names, (std::vector<std::string>{"saved.ini", "sub"}));
}

// File > Save without a file, and the close question's "save, then exit".
TEST_F(ConfigDialogTest, SaveWithoutAFileAndSaveBeforeExitReachTheSaveDialog) {
    // Needs two runs, as each answer to the close question ends the program: Yes directly, No by
    // way of a successful save.
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([] {
                WaitForMainWindow();
                AppState.ConfigModified = 1;
                USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, IDM_SAVE));
                HWND dialog = robot::WaitForWindow(SAVE_TITLE);
                USER_EXPECT(dialog != 0);
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                USER_EXPECT(AppState.ConfigModified == 1);
                USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, IDM_EXIT));
                robot::AnswerMessageBox(robot::WaitForMessageBox(), MBID_YES);
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([] {
                WaitForMainWindow();
                AppState.ConfigModified = 1;
                Exit();
                robot::AnswerMessageBox(robot::WaitForMessageBox(), MBID_NO);
                HWND dialog = robot::WaitForWindow(SAVE_TITLE);
                USER_EXPECT(dialog != 0);
                Press(dialog, DID_OK);
                robot::AnswerMessageBox(ExpectBox(NAME_NOT_COMPLETED), MBID_RETRY);
                // After Retry the field still holds its blank, and typing no longer replaces it as
                // a whole. Removing it first keeps the name from becoming " at-exit.ini".
                robot::Key(VK_END);
                robot::Key(VK_BACKSPACE);
                robot::Type("at-exit.ini");
                // The block ends without calling Exit. The exit code 0 has to come from the save
                // carrying on with the close that was put off; if it did not, the program would go
                // on running.
                Press(dialog, DID_OK);
                // The successful save ends the program.
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(UnmaskedLines(c + "/at-exit.ini"), std::vector<std::string>{"Vantrel 0 0"});
}

// Links in a folder where anyone may make a file (mode 1777, as /tmp): one
// that another user made there is not followed, as it may point at a file of
// the user's that its maker wants written over; the user's own, and the
// folder owner's, are. In a folder without the sticky bit a link is followed
// whoever made it. A followed link's question names the file it replaces.
TEST_F(ConfigDialogTest, SaveFollowsALinkInASharedFolderOnlyWhenItsMakerMayBeTrusted) {
    constexpr uid_t OTHER_USER = 12345;
    constexpr uid_t FOLDER_OWNER = 23456;
    // Giving links and folders to other user ids is reserved to root. The program runs as root
    // here too, without RunAsUser, so a link made by user 0 counts as the user's own.
    if (geteuid() != 0) GTEST_SKIP() << "planting links as other users needs root";
    struct LinkCase {
        const char* folder;  // a drive of the program
        const char* name;
        uid_t maker;
        bool followed;
    };
    // The order matters. Cases of one folder stand together so that the drive changes once, and
    // the refused case comes first, where it leaves the dialog open for the next pick.
    const std::vector<LinkCase> cases = {{"shared", "others.ini", OTHER_USER, false},
                                         {"shared", "mine.ini", 0, true},
                                         {"shared", "owners.ini", FOLDER_OWNER, true},
                                         {"open", "others.ini", OTHER_USER, true}};
    const std::string old = MaskedFile({"Vantrel 1 0", "0 printer = ROOT1 Private"});
    const std::string secret = Directory("secret");
    ASSERT_EQ(chmod(secret.c_str(), 0700), 0);
    const std::string shared = Directory("shared");
    ASSERT_EQ(chown(shared.c_str(), FOLDER_OWNER, FOLDER_OWNER), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    const std::string open = Directory("open");
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    std::vector<std::string> targets, links;
    for (const LinkCase& link : cases) {
        // The number is taken before the push, so the targets are named 0.ini to 3.ini. One target
        // for each link keeps a write through one from hiding what happened to another.
        targets.push_back(File("secret/" + std::to_string(targets.size()) + ".ini", old, 0600));
        links.push_back(tree + "/" + link.folder + "/" + link.name);
        ASSERT_EQ(symlink(targets.back().c_str(), links.back().c_str()), 0);
        // lchown changes the owner of the link itself; chown would follow it and give away the
        // target instead.
        ASSERT_EQ(lchown(links.back().c_str(), link.maker, link.maker), 0);
    }
    EXPECT_EXIT(
        {
            UseDrives({"c", "shared", "open"});
            RunVantrel([&] {
                WaitForMainWindow();
                std::strcpy(FetchPrinterBlock()->PrinterTable.Entry[0], "PRN9 New");
                HWND dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                std::string drive;
                for (size_t i = 0; i < cases.size(); ++i) {
                    const std::string wanted = std::string(cases[i].folder) == "shared" ? "[D:]" : "[E:]";
                    // A reopened dialog starts in the process's current directory, which is still
                    // the folder of the case before. So the drive is opened for the first case and
                    // again for the last, when "[D:]" gives way to "[E:]".
                    if (wanted != drive) OpenInList(dialog, wanted);
                    drive = wanted;
                    Pick(dialog, IDL_FILES, cases[i].name);
                    Press(dialog, DID_OK);
                    if (!cases[i].followed) {
                        // The refusal comes in place of the overwrite question, and it names the
                        // link without saying where it points.
                        robot::AnswerMessageBox(ExpectBox("Unable to open file " + links[i] + "."), MBID_RETRY);
                        USER_EXPECT(robot::Focus() == Control(dialog, IDE_FILE_NAME));
                        continue;
                    }
                    robot::AnswerMessageBox(ExpectBox("File, " + links[i] + " (a link to " + targets[i] +
                                                      "), already exists.  Do you wish to overwrite (YES)?"),
                                            MBID_YES);
                    USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                    dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                }
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(links[i]);
        struct stat info {};
        // lstat looks at the link and not at what it points to. Had the save put a new file in the
        // link's place, this would find a regular file.
        ASSERT_EQ(lstat(links[i].c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays a link";
        if (cases[i].followed) {
            EXPECT_EQ(UnmaskedLines(targets[i]), (std::vector<std::string>{"Vantrel 1 0", "0 printer = PRN9 New"}));
        } else {
            EXPECT_EQ(ReadBytes(targets[i]), old);
        }
        ASSERT_EQ(stat(targets[i].c_str(), &info), 0);
        // Writing through the link must also keep the target's permissions: a file that was
        // private at 0600 may not become readable to others because it was saved again.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
}

// Files in the list that are no configuration: a link to a device that never
// ends, a FIFO that nobody writes and a gibibyte with a good header (and no
// blocks on the disk). Each is refused at once, the window answers, and the
// configuration stays what it was.
TEST_F(ConfigDialogTest, OpenRefusesADeviceAFifoAndAHugeFileAtOnce) {
    // Opening a FIFO for reading normally waits until some process opens it for writing, and a
    // read of /dev/zero has no end. A program that tried either in the plain way would hang here
    // instead of failing a comparison.
    const std::string folder = Directory("hostile");
    ASSERT_EQ(symlink("/dev/zero", (folder + "/zero.ini").c_str()), 0);
    ASSERT_EQ(mkfifo((folder + "/fifo.ini").c_str(), 0600), 0);
    const std::string huge = File("hostile/huge.ini", MaskedFile({"Vantrel 0 0"}));
    // The size becomes 1,073,741,824 bytes, and all that follows the header reads as zeros. Since
    // the header is valid, the file has to be refused for something other than its first line.
    std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);
    struct Refused {
        const char* name;
        const char* text;
    };
    // The link and the FIFO fail as files that cannot be opened, while the huge file is turned
    // down as no configuration. Each text is only the beginning; the path and a full stop are
    // added when the box is checked.
    const std::vector<Refused> refused = {{"zero.ini", "Unable to open file "},
                                          {"fifo.ini", "Unable to open file "},
                                          {"huge.ini", "Not a Vantrel INI file, "}};
    EXPECT_EXIT(
        {
            UseDrives({"c", "hostile"});
            RunVantrel([&] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                // A good configuration is loaded first, so that the checks at the end have
                // something that a refused file could have damaged.
                Pick(dialog, IDL_FILES, "saved.ini");
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(OPEN_TITLE));
                dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                OpenInList(dialog, "[D:]");
                for (const Refused& file : refused) {
                    Pick(dialog, IDL_FILES, file.name);
                    Press(dialog, DID_OK);
                    robot::AnswerMessageBox(ExpectBox(file.text + folder + "/" + file.name + "."), MBID_RETRY);
                    USER_EXPECT(robot::Focus() == Control(dialog, IDL_FILES));
                }
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(OPEN_TITLE));
                USER_EXPECT(std::string(FetchPrinterBlock()->PrinterTable.Entry[0]) == "PRN1 Laser");
                // The name for saving is unchanged as well, so a later File > Save still goes to
                // saved.ini and not to one of the refused files.
                USER_EXPECT(std::string(FetchConfigSaveSpec()->szFileName) == "saved.ini");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
