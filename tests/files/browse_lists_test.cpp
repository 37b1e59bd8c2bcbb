// SPDX-License-Identifier: Apache-2.0
// Browsing drives, directories and files in the file dialogs.
#include "files_test_support.h"

namespace {

using namespace filestest;

constexpr const char* DRIVE_ERROR = "An error occured while selecting drive, returning to previous drive.";
const std::vector<std::string> DRIVES = {"[C:]", "[D:]", "[E:]"};

std::vector<std::string> With(std::vector<std::string> items, const std::vector<std::string>& more) {
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

// Drive C: holds directories, files of every kind and configuration files;
// D: is empty; E: holds a directory.
class BrowseTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        c = Directory("c");
        Directory("c/beta/deeper");
        File("c/beta/inner.txt");
        Directory("c/Alpha");
        Directory("c/.hidden-dir");
        Directory("c/dir.ini");
        File("c/a.txt", "text");
        File("c/B.TXT");
        File("c/.hidden.txt");
        File("c/ro.txt", "", 0444);
        File("c/conf.ini");
        File("c/Other.INI");
        File("c/notes.ini.bak");
        Directory("d");
        e = Directory("e");
        Directory("e/edir");
    }
    std::string c;
    std::string e;
};

TEST_F(BrowseTest, TheListsShowDirectoriesThenDrivesAndTheFilesOfTheCurrentDirectory) {
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                // A root: no "..", and its text ends in the separator.
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) ==
                            With({".hidden-dir", "Alpha", "beta", "dir.ini"}, DRIVES));
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/");
                // Hidden and read-only files too; directories never.
                USER_EXPECT(Items(dialog, IDL_FILES) ==
                            (std::vector<std::string>{".hidden.txt", "a.txt", "B.TXT", "conf.ini", "notes.ini.bak",
                                                      "Other.INI", "ro.txt"}));
                // A sub-directory: "..", never ".".
                OpenInList(dialog, "beta");
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) == With({"..", "deeper"}, DRIVES));
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/beta");
                USER_EXPECT(Items(dialog, IDL_FILES) == std::vector<std::string>{"inner.txt"});
                OpenInList(dialog, "..");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/");
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                // The configuration dialogs list only "*.ini" files.
                dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                USER_EXPECT(Items(dialog, IDL_FILES) == (std::vector<std::string>{"conf.ini", "Other.INI"}));
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) ==
                            With({".hidden-dir", "Alpha", "beta", "dir.ini"}, DRIVES));
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(OPEN_TITLE));
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BrowseTest, AnEmptyDriveIsReportedAndThePreviousDriveComesBack) {
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                OpenInList(dialog, "beta");
                Pick(dialog, IDL_DIRECTORIES, "[D:]");
                robot::Key(VK_NEWLINE);
                HWND box = ExpectBox(DRIVE_ERROR);
                // The failed search of D: left the list empty and the text as it was.
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES).empty());
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/beta");
                robot::AnswerMessageBox(box, MBID_OK);
                robot::WaitIdle();
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) == With({"..", "deeper"}, DRIVES));
                USER_EXPECT(Items(dialog, IDL_FILES) == std::vector<std::string>{"inner.txt"});
                // Another drive opens at its own directory, and C: is where it was left.
                OpenInList(dialog, "[E:]");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == e + "/");
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) == With({"edir"}, DRIVES));
                USER_EXPECT(Items(dialog, IDL_FILES).empty());
                OpenInList(dialog, "[C:]");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/beta");
                USER_EXPECT(robot::MessageBoxes().empty());
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(BrowseTest, ThePickedNameStaysWhileTheUserBrowses) {
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == " ");
                Pick(dialog, IDL_FILES, "ro.txt");
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == "ro.txt");
                OpenInList(dialog, "beta");
                OpenInList(dialog, "[E:]");
                USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == "ro.txt");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == e + "/");
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                // The process stays where the browsing left it: the next dialog opens there.
                dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == e + "/");
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

// Enter, or a double click where no item is, with nothing selected.
TEST_F(BrowseTest, OpeningWithNothingSelectedIsIgnored) {
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                HWND list = Control(dialog, IDL_DIRECTORIES);
                std::vector<std::string> before = robot::ListItems(list);
                while (robot::Focus() != list) robot::Key(VK_TAB);
                USER_EXPECT(robot::ListSelection(list) == LIT_NONE);
                robot::Key(VK_NEWLINE);
                RECTL rect{};
                WinQueryWindowRect(list, &rect);
                robot::DoubleClickAt(list, rect.xRight / 2, 4);  // below the last item
                robot::WaitIdle();
                USER_EXPECT(robot::FindWindow(SELECT_FILE_TITLE) == dialog);
                USER_EXPECT(robot::MessageBoxes().empty());
                USER_EXPECT(robot::ListItems(list) == before);
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/");
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
