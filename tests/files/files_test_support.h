// SPDX-License-Identifier: Apache-2.0
// The file dialogs as a user meets them: the whole program, on a file tree of
// the test's own whose folders stand in as the drives, acted on through the
// robot.
#pragma once

#include "app/app_test_support.h"
#include "config/config_blocks.h"
#include "kernel/dos.h"
#include "resources/resource_ids.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filestest {

using namespace apptest;
namespace robot = pm::robot;

inline constexpr const char* SELECT_FILE_TITLE = "Select file for printing";
inline constexpr const char* OPEN_TITLE = "Open Vantrel configuration file";
inline constexpr const char* SAVE_TITLE = "Save Vantrel configuration file";

// The test's folder is its own: named after the process that runs the test
// (in the death test's child, the test's process, so that both make the same
// folder alike), so runs of other checkouts at the same time never meet it.
// Its paths stay short, as the dialogs' fields are. The test removes it when
// it ends.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const bool inChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
        dir = std::filesystem::weakly_canonical(::testing::TempDir()).string() + "/vantrel-files-" +
              std::to_string(inChild ? getppid() : getpid());
        tree = dir + "/tree";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(tree);
        SetLogoTime(dir, "0");
        UseHelpLibrary(true);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string Directory(const std::string& relative) const {
        std::filesystem::create_directories(tree + "/" + relative);
        return tree + "/" + relative;
    }
    std::string File(const std::string& relative, const std::string& text = "", mode_t mode = 0644) const {
        std::string path = tree + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        chmod(path.c_str(), mode);
        return path;
    }
    // Folders of the tree as the drives C:, D:, ... of the program; it starts
    // at the root of C:. Called in the child before the program runs.
    void UseDrives(const std::vector<std::string>& folders) const {
        std::vector<std::string> mountPoints;
        for (const std::string& folder : folders) mountPoints.push_back(tree + "/" + folder);
        KernelUseMountTable(mountPoints);
    }

    // Root reads and lists what the permission bits keep from a user: when
    // the tests run as root, the program runs as a user of its own, who owns
    // the test's folder. Called in the child before the program runs.
    void RunAsUser() const {
        if (geteuid() != 0) return;
        constexpr uid_t USER = 65534;
        std::error_code ignored;
        bool given = lchown(dir.c_str(), USER, USER) == 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ignored)) {
            given = lchown(entry.path().c_str(), USER, USER) == 0 && given;
        }
        if (!given) {
            std::perror("cannot give the test's folder to a user of its own");
            _exit(2);
        }
        if (setresgid(USER, USER, USER) != 0 || setresuid(USER, USER, USER) != 0) {
            std::perror("cannot become a user of its own");
            _exit(2);
        }
    }

    std::string dir;
    std::string tree;
};

inline HWND Control(HWND dialog, USHORT id) { return WinWindowFromID(dialog, id); }
inline std::vector<std::string> Items(HWND dialog, USHORT listId) { return robot::ListItems(Control(dialog, listId)); }
inline std::string FieldText(HWND dialog, USHORT id) { return robot::ItemText(dialog, id); }

// Chooses the menu command and waits for its dialog.
inline HWND OpenDialog(USHORT command, const char* title) {
    USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, command));
    HWND dialog = robot::WaitForWindow(title);
    USER_EXPECT(dialog != 0);
    return dialog;
}

// Selects the item at this place in the list as a user would: a click on
// the first row, then the cursor keys down to it.
inline void PickAt(HWND dialog, USHORT listId, LONG index) {
    HWND list = Control(dialog, listId);
    RECTL rect{};
    WinQueryWindowRect(list, &rect);
    robot::ClickAt(list, rect.xRight / 3, rect.yTop - 6);
    robot::Key(VK_HOME);
    for (LONG i = 0; i < index; ++i) robot::Key(VK_DOWN);
    USER_EXPECT(robot::ListSelection(list) == index);
}

// Selects the first item of this text.
inline void Pick(HWND dialog, USHORT listId, const std::string& text) {
    std::vector<std::string> items = robot::ListItems(Control(dialog, listId));
    auto found = std::find(items.begin(), items.end(), text);
    if (found == items.end()) UserFailed(__FILE__, __LINE__, "no item " + text);
    PickAt(dialog, listId, static_cast<LONG>(found - items.begin()));
}

// Opens a directory or drive of the directory list with Enter.
inline void OpenInList(HWND dialog, const std::string& text) {
    Pick(dialog, IDL_DIRECTORIES, text);
    robot::Key(VK_NEWLINE);
    robot::WaitIdle();
}

inline void Press(HWND dialog, USHORT buttonId) { robot::Click(Control(dialog, buttonId)); }

inline void Exit() { USER_EXPECT(robot::ClickMenuItem(AppState.hwndFrame, IDM_EXIT)); }

}  // namespace filestest
