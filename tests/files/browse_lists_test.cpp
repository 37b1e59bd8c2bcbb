// SPDX-License-Identifier: Apache-2.0
// Browsing drives, directories and files in the file dialogs.
#include "files_test_support.h"

#include "config/config_test_support.h"

#include <filesystem>

namespace {

using namespace filestest;

// Runs the whole program in a child process on a small folder tree mounted as drives C:, D: and
// E:, and checks what the file dialogs list and show as a robot user moves about. SetUp builds the
// tree, and the expected lists are written out from it by hand. Inside the child the drives must
// be set before the program runs, and the callback must wait for the main window before it opens a
// dialog. Each test passes only if the program then ends with exit code 1, so a callback that
// stops early does not pass unnoticed.
constexpr const char* DRIVE_ERROR = "An error occured while selecting drive, returning to previous drive.";
// The entries follow the order of the folders given to UseDrives: c, d and e become C:, D: and E:.
const std::vector<std::string> DRIVES = {"[C:]", "[D:]", "[E:]"};

// Works on a copy of the first list, so With({"..", "deeper"}, DRIVES) gives "..", "deeper",
// "[C:]", "[D:]", "[E:]", the order in which the dialogs show directories and drives.
std::vector<std::string> With(std::vector<std::string> items, const std::vector<std::string>& more) {
    items.insert(items.end(), more.begin(), more.end());
    return items;
}

// Drive C: holds directories, files of every kind and configuration files;
// D: is empty; E: holds a directory.
class BrowseTest : public FilesTest {
protected:
    // The threadsafe death-test style runs the test again from its start in the child, so the tree
    // is built in both processes under one path. The base SetUp must come first: it sets the
    // tree's path and clears old contents.
    void SetUp() override {
        FilesTest::SetUp();
        c = Directory("c");
        // Makes beta as well, since missing parents are created.
        Directory("c/beta/deeper");
        File("c/beta/inner.txt");
        Directory("c/Alpha");
        Directory("c/.hidden-dir");
        // A directory whose name fits "*.ini" must stay among the directories and never turn up as
        // a configuration file.
        Directory("c/dir.ini");
        File("c/a.txt", "text");
        File("c/B.TXT");
        File("c/.hidden.txt");
        File("c/ro.txt", "", 0444);
        File("c/conf.ini");
        // The capitals check that "*.ini" matches in either case; notes.ini.bak checks that the
        // ending has to be the last one.
        File("c/Other.INI");
        File("c/notes.ini.bak");
        Directory("d");
        e = Directory("e");
        Directory("e/edir");
    }
    // Neither path ends in a separator, so a drive's root is expected as c + "/" and a folder in
    // it as c + "/beta".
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

constexpr const char* DIRECTORY_ERROR = "The directory cannot be listed, returning to the previous directory.";

// A directory that may be entered but not listed (x without r): entering it
// is taken back, with the reason, so the lists never stand empty.
TEST_F(BrowseTest, ADirectoryThatCannotBeListedIsReportedAndLeft) {
    Directory("c/beta/locked");
    chmod((c + "/beta/locked").c_str(), 0311);
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunAsUser();
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                OpenInList(dialog, "beta");
                Pick(dialog, IDL_DIRECTORIES, "locked");
                robot::Key(VK_NEWLINE);
                robot::AnswerMessageBox(ExpectBox(DIRECTORY_ERROR), MBID_OK);
                robot::WaitIdle();
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/beta");
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) == With({"..", "deeper", "locked"}, DRIVES));
                USER_EXPECT(Items(dialog, IDL_FILES) == std::vector<std::string>{"inner.txt"});
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                // The next dialog opens where the user was taken back to.
                dialog = OpenDialog(IDM_OPEN, OPEN_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/beta");
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    chmod((c + "/beta/locked").c_str(), 0755);
}

// The current directory removed while the program runs: the dialogs open in
// the nearest folder above it that is still there.
TEST_F(BrowseTest, ARemovedCurrentDirectoryGivesWayToTheNearestFolderAboveIt) {
    Directory("c/beta/gone/deepest");
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                OpenInList(dialog, "beta");
                OpenInList(dialog, "gone");
                OpenInList(dialog, "deepest");
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/beta/gone/deepest");
                Press(dialog, DID_CANCEL);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                std::filesystem::remove_all(c + "/beta/gone");
                dialog = OpenDialog(IDM_SAVEAS, SAVE_TITLE);
                USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/beta");
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) == With({"..", "deeper"}, DRIVES));
                USER_EXPECT(robot::MessageBoxes().empty());
                Press(dialog, DID_CANCEL);
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

// A name with a line feed or a byte that is no UTF-8 is drawn with what it
// holds made visible, unlike the name without that byte or with a character
// that looks like it; the name picked is the name kept, byte for byte.
TEST_F(BrowseTest, OddNamesAreDrawnAsTheyAreAndKeptByteForByte) {
    const std::string oddNewLine = "new\nline.txt", plain = "newline.txt";
    const std::string oddByte = "bad\xFF", lookalike = "bad\xC3\xBF";  // a stray byte, and a y with diaeresis
    File("c/odd1/" + oddNewLine);
    File("c/plain1/" + plain);
    File("c/odd2/" + oddByte);
    File("c/plain2/" + lookalike);
    const std::string pictures = std::string(VANTREL_BIN_DIR) + "/../tests/files_odd_names_";
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunVantrel([&, this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                // The list and the field as each name shows them.
                for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{
                         {"odd1", oddNewLine}, {"plain1", plain}, {"odd2", oddByte}, {"plain2", lookalike}}) {
                    OpenInList(dialog, folder);
                    USER_EXPECT(Items(dialog, IDL_FILES) == std::vector<std::string>{name});
                    Pick(dialog, IDL_FILES, name);
                    USER_EXPECT(FieldText(dialog, IDE_FILE_NAME) == name);
                    USER_EXPECT(robot::SaveWindowPng(Control(dialog, IDL_FILES), pictures + folder + "_list.png"));
                    USER_EXPECT(robot::SaveWindowPng(Control(dialog, IDE_FILE_NAME), pictures + folder + "_field.png"));
                    if (folder == "odd1") USER_EXPECT(robot::SavePng(dialog, pictures + "dialog.png"));
                    OpenInList(dialog, "..");
                }
                OpenInList(dialog, "odd1");
                Pick(dialog, IDL_FILES, oddNewLine);
                Press(dialog, DID_OK);
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == oddNewLine);
                USER_EXPECT(std::string(FetchPrintFileSpec()->szDirectory) == c + "/odd1");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    for (const char* part : {"_list.png", "_field.png"}) {
        EXPECT_NE(configtest::ReadBytes(pictures + "odd1" + part), configtest::ReadBytes(pictures + "plain1" + part))
            << "a line feed in a name is not to be seen" << part;
        EXPECT_NE(configtest::ReadBytes(pictures + "odd2" + part), configtest::ReadBytes(pictures + "plain2" + part))
            << "a stray byte looks like a character" << part;
    }
}

// Only the entries after the directories are drives: a directory may be
// named like one, and opening it enters it.
TEST_F(BrowseTest, DirectoriesNamedLikeDrivesAreEntered) {
    Directory("c/[A:]");
    Directory("c/[E:]");
    EXPECT_EXIT(
        {
            UseDrives({"c", "d", "e"});
            RunVantrel([this] {
                WaitForMainWindow();
                HWND dialog = OpenDialog(IDM_SELECTFILE, SELECT_FILE_TITLE);
                std::vector<std::string> items = Items(dialog, IDL_DIRECTORIES);
                USER_EXPECT(items.size() == 6 + DRIVES.size());
                USER_EXPECT(std::vector<std::string>(items.end() - 3, items.end()) == DRIVES);
                for (const char* name : {"[E:]", "[A:]"}) {
                    Pick(dialog, IDL_DIRECTORIES, name);  // the directory: it comes first
                    robot::Key(VK_NEWLINE);
                    robot::WaitIdle();
                    USER_EXPECT(robot::MessageBoxes().empty());
                    USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/" + name);
                    USER_EXPECT(Items(dialog, IDL_DIRECTORIES) == With({".."}, DRIVES));
                    OpenInList(dialog, "..");
                    USER_EXPECT(FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/");
                }
                // The drive of the same name is still the drive.
                PickAt(dialog, IDL_DIRECTORIES, static_cast<LONG>(items.size() - 1));
                robot::Key(VK_NEWLINE);
                robot::WaitIdle();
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
