// SPDX-License-Identifier: Apache-2.0
// The file to print, as the tests of `vantrel FILE` and of drops see it.
#pragma once

#include "app_test_support.h"

#include "app/file_to_print.h"
#include "config/config_blocks.h"
#include "resources/resource_ids.h"

#include <filesystem>
#include <utility>

namespace apptest {

namespace fs = std::filesystem;
namespace robot = pm::robot;

inline constexpr const char* MAIN_TITLE = "Vantrel 0.11";

// Starts the program with this command line, as the shell would.
inline void ReadArguments(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vantrel");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (ReadCommandLine(static_cast<int>(arguments.size()), argv.data()) != COMMAND_LINE_GOES_ON) {
        UserFailed(__FILE__, __LINE__, "the command line ended the program");
    }
}

inline std::pair<std::string, std::string> FileToPrint() {
    const FileSpec* printFile = FetchPrintFileSpec();
    USER_EXPECT(printFile != nullptr);
    return {printFile->szDirectory, printFile->szFileName};
}

inline std::string MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "to print\n";
    return path.string();
}

// The one message box now shown, answered with OK; its text.
inline std::string AnswerTheOnlyBox() {
    HWND box = robot::WaitForMessageBox();
    USER_EXPECT(box != 0);
    USER_EXPECT(robot::MessageBoxCaption(box) == "VANTREL");
    std::string text = robot::MessageBoxText(box);
    USER_EXPECT(robot::AnswerMessageBox(box, MBID_OK));
    USER_EXPECT(robot::WaitIdle());
    USER_EXPECT(robot::MessageBoxes().empty());
    return text;
}

inline void Exit(HWND frame) { USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT)); }

class FileToPrintTest : public AppTest {
protected:
    // The files made for the test go; the folder itself is the test program's.
    void TearDown() override {
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    }
};

}  // namespace apptest
