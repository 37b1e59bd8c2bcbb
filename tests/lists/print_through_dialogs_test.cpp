// SPDX-License-Identifier: Apache-2.0
// From an empty configuration to a printed file, as a user goes: add a
// printer and a server, select both, choose the UNIX format when selecting
// the server, print, save. The lpr that runs records what it was given.
#include "list_dialog_test_support.h"

#include "config/config_mask.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace listtest;

std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The configuration file's lines, unmasked, without their line ends.
std::vector<std::string> ConfigurationLines(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream masked(Read(path));
    std::string line;
    while (std::getline(masked, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        for (char& c : line) c = MaskConfigChar(c);
        lines.push_back(line);
    }
    return lines;
}

class PrintThroughDialogs : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        std::string bin = dir + "/bin";
        mkdir(bin.c_str(), 0755);
        std::ofstream lpr(bin + "/lpr");
        lpr << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << dir << "/lpr.log'\necho >> '" << dir << "/lpr.log'\n";
        lpr.close();
        chmod((bin + "/lpr").c_str(), 0755);
        setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
        std::remove((dir + "/lpr.log").c_str());
        std::remove((dir + "/saved.ini").c_str());
        std::ofstream(dir + "/report.txt") << "Quarterly report\r\n";
    }
};

void AddEntry(HWND frame, USHORT item, const char* title, const char* name, const char* description,
              bool unixFormat = false) {
    HWND dialog = Open(frame, item, title);
    robot::Type(name);
    robot::Key(VK_TAB);
    robot::Type(description);
    if (unixFormat) Press(dialog, IDC_UNIX_FORMAT);
    robot::Key(VK_NEWLINE);
    USER_EXPECT(robot::WaitForWindowGone(title));
}

TEST_F(PrintThroughDialogs, AddSelectPrintAndSave) {
    RUN_VANTREL([this] {
        HWND frame = WaitForMainWindow();
        // The program starts with the option on; the user turns it off first.
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_UNIXFORMAT));
        USER_EXPECT(!(robot::MenuItemAttributes(frame, IDM_UNIXFORMAT) & MIA_CHECKED));

        AddEntry(frame, IDM_ADDPRINTER, "Add remote printer", "PRN1", "Laser on the second floor");
        AddEntry(frame, IDM_ADDSERVER, "Add  server", "HOST1", "Print server", true);

        HWND dialog = Open(frame, IDM_SELECTPRINTER, "Select remote printer");
        PickItem(dialog, "PRN1 Laser on the second floor");
        Press(dialog, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Select remote printer"));

        // Picking the server shows its UNIX format; Select makes it the option.
        dialog = Open(frame, IDM_SELECTSERVER, "Select server");
        USER_EXPECT(WinSendDlgItemMsg(dialog, IDC_UNIX_FORMAT, BM_QUERYCHECK, nullptr, nullptr) == nullptr);
        PickItem(dialog, "HOST1 Print server");
        Press(dialog, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Select server"));
        USER_EXPECT(robot::MenuItemAttributes(frame, IDM_UNIXFORMAT) & MIA_CHECKED);

        // The file dialogs are not the point here: the chosen file and the
        // save path are set as those dialogs would set them.
        std::snprintf(FetchPrintFileSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", dir.c_str());
        std::strcpy(FetchPrintFileSpec()->szFileName, "report.txt");
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
        USER_EXPECT(robot::WaitUntil([&] { return Read(dir + "/lpr.log").find('\n') != std::string::npos; }));
        USER_EXPECT(robot::WaitUntil([&] { return !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED); }));

        std::snprintf(FetchConfigSaveSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", dir.c_str());
        std::strcpy(FetchConfigSaveSpec()->szFileName, "saved.ini");
        USER_EXPECT(AppState.ConfigModified == 1);
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_SAVE));
        USER_EXPECT(AppState.ConfigModified == 0);
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT));  // saved: no question
    });
    EXPECT_EQ(Read(dir + "/lpr.log"), "-n|-f|-pPRN1|-sHOST1|" + dir + "/report.txt|\n");
    EXPECT_EQ(ConfigurationLines(dir + "/saved.ini"),
              (std::vector<std::string>{"Vantrel 1 1", "0 printer = PRN1 Laser on the second floor",
                                        "0 server = Y HOST1 Print server"}));
}

}  // namespace
