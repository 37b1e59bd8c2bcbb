// SPDX-License-Identifier: Apache-2.0
// What a start takes up from the run before: the configuration file last
// opened or saved, its tables, the printer, the server, the file to print and
// the options, so that File > Print works at once; and starts that begin
// empty. Each run is a start of the program; the desktop settings live in a
// private $XDG_CONFIG_HOME.
#include "lists/list_dialog_test_support.h"

#include "app/file_to_print.h"
#include "config/config_test_support.h"

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace listtest;

std::vector<std::string> Shown() {
    robot::WaitIdle();
    std::vector<std::string> lines;
    std::string text = robot::Text(AppState.hwndClient);
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

const std::vector<std::string> kEmptyStart = {"Printer: none selected", "Server: none selected", "File: none chosen",
                                              "No lpr messages: on    Unix format: on"};

std::vector<std::string> FirstLines(size_t count) {
    std::vector<std::string> lines = Shown();
    lines.resize(std::min(lines.size(), count));
    return lines;
}

class LastSession : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        // The settings where the desktop keeps them, in folders of the test's own.
        unsetenv("VANTREL_SYSTEM_PROFILE");
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
        setenv("HOME", (dir + "/home").c_str(), 1);
        // Each start is a death test, whose child runs the test again up to
        // its start: what the runs before left must stay.
        std::filesystem::create_directories(dir + "/config/vantrel");
        if (!std::filesystem::exists(Settings())) WriteSettings("");
        // An lpr that writes down its arguments, one a line.
        std::filesystem::create_directories(dir + "/bin");
        std::ofstream lpr(dir + "/bin/lpr");
        lpr << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << dir << "/lpr-arguments'\n";
        lpr.close();
        chmod((dir + "/bin/lpr").c_str(), 0755);
        setenv("PATH", (dir + "/bin:" + std::getenv("PATH")).c_str(), 1);
        std::ofstream(dir + "/report.txt") << "Quarterly report\n";
    }
    std::string Settings() const { return dir + "/config/vantrel/system.ini"; }
    // The whole file: the logo time and these lines.
    void WriteSettings(const std::string& lines) {
        std::ofstream(Settings()) << "[PM_ControlPanel]\nLogoDisplayTime=0\n" << lines;
    }
};

// Saved, chosen, ended; started again: the same tables and choices, and
// File > Print prints at once. File > New still empties everything, and the
// start after it takes up the saved file once more.
TEST_F(LastSession, ARestartAfterASaveShowsTheSameAndPrintsAtOnce) {
    const std::string file = dir + "/report.txt";
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        USER_EXPECT(FirstLines(4) == kEmptyStart);
        Fill(Printers(), {{0, "PRN1 Laser"}, {4, "PRN2 Ink"}});
        Fill(Servers(), {{2, "HOST1 Print server"}});
        configtest::SetFileSpec(FetchConfigSaveSpec(), dir, "office.ini");
        AppState.ConfigModified = 1;
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_SAVE));
        USER_EXPECT(robot::WaitUntil([] { return AppState.ConfigModified == 0; }));
        configtest::SetFileSpec(FetchPrintFileSpec(), dir, "report.txt");
        HWND printers = Open(frame, IDM_SELECTPRINTER, "Select remote printer");
        PickItem(printers, "PRN2 Ink");
        Press(printers, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Select remote printer"));
        HWND servers = Open(frame, IDM_SELECTSERVER, "Select server");
        PickItem(servers, "HOST1 Print server");
        Press(servers, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Select server"));
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_NOLPRMESSAGES));
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_NOLPRMESSAGES));  // on again, as at first
        USER_EXPECT(FirstLines(4) == (std::vector<std::string>{"Printer: PRN2", "Server: HOST1", "File: " + file,
                                                               "No lpr messages: on    Unix format: off"}));
        Exit(frame);
    });
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        USER_EXPECT(robot::MessageBoxes().empty());
        USER_EXPECT(Shown().size() == 6);  // nothing to say about the start
        USER_EXPECT(FirstLines(4) == (std::vector<std::string>{"Printer: PRN2", "Server: HOST1", "File: " + file,
                                                               "No lpr messages: on    Unix format: off"}));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "PRN1 Laser"}, {1, "PRN2 Ink"}}));
        USER_EXPECT(Used(Servers()) == (Entries{{0, "HOST1 Print server"}}));
        USER_EXPECT(AppState.ConfigModified == 0);
        USER_EXPECT(!(robot::MenuItemAttributes(frame, IDM_QUERYPRINTER) & MIA_DISABLED));

        USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
        USER_EXPECT(robot::WaitUntil([&] { return std::filesystem::exists(dir + "/lpr-arguments"); }));
        USER_EXPECT(robot::WaitUntil([] { return !WinIsWindow(AppState.hab, AppState.hwndPrintObject); }));
        USER_EXPECT(robot::FindWindow("Select file for printing") == 0);
        USER_EXPECT(configtest::ReadBytes(dir + "/lpr-arguments") == "-n\n-pPRN2\n-sHOST1\n" + file + "\n");

        USER_EXPECT(robot::ClickMenuItem(frame, IDM_NEW));
        USER_EXPECT(FirstLines(4) == kEmptyStart);
        USER_EXPECT(Used(Printers()).empty());
        Exit(frame);
    });
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        USER_EXPECT(FirstLines(2) == (std::vector<std::string>{"Printer: PRN2", "Server: HOST1"}));
        Exit(frame);
    });
    // The configuration file holds only the tables, as it always has.
    EXPECT_EQ(configtest::UnmaskedLines(dir + "/office.ini"),
              (std::vector<std::string>{"Vantrel 2 1", "0 printer = PRN1 Laser", "1 printer = PRN2 Ink",
                                        "0 server = N HOST1 Print server"}));
}

// `vantrel --no-restore`, or the setting, starts empty; the next start
// without either takes the remembered file up again.
TEST_F(LastSession, NoRestoreOrItsSettingStartsEmpty) {
    configtest::WriteBytes(dir + "/office.ini", configtest::MaskedFile({"Vantrel 1 0", "0 printer = PRN1 Laser"}));
    const std::string remembered = "[Vantrel]\nConfigurationFile=" + dir + "/office.ini\nSelectedPrinter=PRN1\n";
    WriteSettings(remembered);
    auto startsEmpty = [] {
        HWND frame = WaitForMainWindow();
        USER_EXPECT(robot::MessageBoxes().empty());
        USER_EXPECT(Shown().size() == 6);
        USER_EXPECT(FirstLines(4) == kEmptyStart);
        USER_EXPECT(Used(Printers()).empty());
        USER_EXPECT(FetchConfigSaveSpec()->szFileName[0] == '\0');
        Exit(frame);
    };
    RUN_VANTREL([&] {
        char program[] = "vantrel", option[] = "--no-restore";
        char* argv[] = {program, option, nullptr};
        USER_EXPECT(ReadCommandLine(2, argv) == COMMAND_LINE_GOES_ON);
        startsEmpty();
    });
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        USER_EXPECT(FirstLines(1) == std::vector<std::string>{"Printer: PRN1"});
        USER_EXPECT(Used(Printers()) == (Entries{{0, "PRN1 Laser"}}));
        Exit(frame);
    });
    WriteSettings(remembered + "RestoreLastConfiguration=0\n");
    RUN_VANTREL(startsEmpty);
}

// A save that did not end is the one thing a start asks about: the kept copy
// of the file's old content is offered back before the file is opened.
TEST_F(LastSession, AKeptCopyOfTheRememberedFileIsOfferedAtStart) {
    const std::string path = dir + "/office.ini", kept = path + ".vantrel-kept";
    const std::string old = configtest::MaskedFile({"Vantrel 1 0", "0 printer = OLD whole"});
    configtest::WriteBytes(path, configtest::MaskedFile({"Vantrel 1 0", "0 printer = NEW"}) + old.substr(20));
    configtest::WriteBytes(kept, old);
    WriteSettings("[Vantrel]\nConfigurationFile=" + path + "\nSelectedPrinter=OLD\n");
    const std::string question = "File, " + path +
                                 ", was not saved to its end.  Its content from before that save is kept in " + kept +
                                 ".  Do you wish to take the kept copy (YES)?  (No = open the file as it is and "
                                 "delete the kept copy)";
    // Put off: the start is empty, says why, and leaves both files alone.
    RUN_VANTREL([&] {
        USER_EXPECT(robot::AnswerMessageBox(ExpectBox(question), MBID_CANCEL));
        HWND frame = WaitForMainWindow();
        USER_EXPECT(Shown().back() == "Not opened at start: " + path +
                                          ", whose kept copy from a save that did not end waits for a choice.");
        USER_EXPECT(Used(Printers()).empty());
        USER_EXPECT(std::filesystem::exists(kept));
        Exit(frame);
    });
    RUN_VANTREL([&] {
        USER_EXPECT(robot::AnswerMessageBox(ExpectBox(question), MBID_YES));
        HWND frame = WaitForMainWindow();
        USER_EXPECT(Used(Printers()) == (Entries{{0, "OLD whole"}}));
        USER_EXPECT(FirstLines(1) == std::vector<std::string>{"Printer: OLD"});
        USER_EXPECT(configtest::ReadBytes(path) == old);
        USER_EXPECT(!std::filesystem::exists(kept));
        Exit(frame);
    });
}

struct SkippedCase {
    const char* name;
    const char* content;  // of the remembered file; none: it is gone
    const char* reason;
};

void PrintTo(const SkippedCase& c, std::ostream* os) { *os << c.name; }

class SkippedAtStart : public LastSession, public ::testing::WithParamInterface<SkippedCase> {};

// A remembered file that cannot be opened is no box at start: one line in
// the main window says so, and the start is empty. It goes with File > New.
TEST_P(SkippedAtStart, WithOneLineInTheMainWindow) {
    const SkippedCase& c = GetParam();
    const std::string path = dir + "/office.ini";
    if (c.content) configtest::WriteBytes(path, c.content);
    WriteSettings("[Vantrel]\nConfigurationFile=" + path + "\nSelectedPrinter=PRN1\n");
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        robot::WaitIdle();
        USER_EXPECT(robot::MessageBoxes().empty());
        std::vector<std::string> lines = Shown();
        USER_EXPECT(lines.size() == 7);
        USER_EXPECT(lines.back() == std::string("Not opened at start: ") + c.reason + path + ".");
        USER_EXPECT(FirstLines(4) == kEmptyStart);
        USER_EXPECT(FetchConfigOpenSpec()->szFileName[0] == '\0');
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_NEW));
        USER_EXPECT(Shown().size() == 6);
        Exit(frame);
    });
}

INSTANTIATE_TEST_SUITE_P(Files, SkippedAtStart,
                         ::testing::Values(SkippedCase{"Gone", nullptr, "Unable to open file "},
                                           SkippedCase{"Empty", "", "Unable to read first record of file "},
                                           SkippedCase{"NotAConfiguration", "hello\r\n", "Not a Vantrel INI file, "}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
