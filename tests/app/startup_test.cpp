// SPDX-License-Identifier: Apache-2.0
// Start-up and shutdown as the user meets them: the logo, help, the exit code.
#include "app_test_support.h"

#include "pm/help/viewer.h"
#include "pm/switch_list.h"
#include "pm/testing_hooks.h"
#include "resources/resource_ids.h"

#include <cstdint>
#include <filesystem>

#include <sys/stat.h>

namespace {

using namespace apptest;
namespace robot = pm::robot;

// The main window's title, "Vantrel 0.11", begins with this text, so the tests can tell the two
// windows apart only if titles are compared whole. FindWindow(LOGO) giving 0 while the main window
// is open depends on that.
constexpr const char* LOGO = "Vantrel 0.1";

void Exit(HWND frame) { USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT)); }

using StartupTest = AppTest;

// The test sets no logo time itself and takes what AppTest's set-up leaves. EXPECT_EXIT runs its
// statement in a child process and passes only when that process ends with code 0, so the scene
// has to close the program as its last step.
TEST_F(StartupTest, LogoTimeZeroGoesStraightToTheMainWindowAndAnExitGivesZero) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    // TitlesShown keeps windows that are already gone, so a count of 0 rules out
                    // even a logo that flashed by; FindWindow would miss that one.
                    USER_EXPECT(CountOf(robot::TitlesShown(), LOGO) == 0);
                    // The window list carries the main window's title.
                    auto entries = pm::SwitchEntries();
                    USER_EXPECT(entries.size() == 1);
                    USER_EXPECT(std::string(entries[0].control.szSwtitle) == "Vantrel 0.11");
                    USER_EXPECT(entries[0].control.hwnd == frame);
                    USER_EXPECT(robot::MenuItemAttributes(frame, IDM_QUERYPRINTER) & MIA_DISABLED);
                    USER_EXPECT(robot::SavePng(frame, std::string(VANTREL_BIN_DIR) + "/../tests/main_window.png"));
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, WithoutTheSettingTheLogoStaysUntilEnterAndIgnoresEsc) {
    // Set before EXPECT_EXIT, because the child process works with what the test has arranged by
    // then. nullptr leaves the setting out instead of giving it a value.
    SetLogoTime(dir, nullptr);
    EXPECT_EXIT(RunVantrel([] {
                    HWND logo = robot::WaitForWindow(LOGO);
                    USER_EXPECT(logo != 0);
                    // Help comes after the logo, and the logo says so.
                    USER_EXPECT(robot::ItemText(logo, 262) == "F1 gives help once the main window is open.");
                    USER_EXPECT(robot::SavePng(logo, std::string(VANTREL_BIN_DIR) + "/../tests/logo.png"));
                    robot::Key(VK_ESC);  // handled once the robot's Key returns
                    // The same handle as before Esc: the first logo is still up, not a second one
                    // shown in its place.
                    USER_EXPECT(robot::FindWindow(LOGO) == logo);
                    USER_EXPECT(robot::FindWindow("Vantrel 0.11") == 0);
                    robot::Key(VK_NEWLINE);
                    Exit(WaitForMainWindow());
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, ALogoTimeEndsTheLogoByItself) {
    SetLogoTime(dir, "300");
    EXPECT_EXIT(RunVantrel([] {
                    // Shown, then gone without a key: however busy the machine,
                    // the record of shown windows has it.
                    USER_EXPECT(robot::WaitUntil([] { return CountOf(robot::TitlesShown(), LOGO) == 1; }));
                    HWND frame = WaitForMainWindow();
                    // No key was sent, so with the main window up and the logo gone, the time
                    // alone has ended it.
                    USER_EXPECT(robot::FindWindow(LOGO) == 0);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, ClosingTheLogoEndsTheProgramWithZeroAndNoMainWindow) {
    SetLogoTime(dir, nullptr);
    // Had the main window come up, nobody would close it and the run would
    // end with PROGRAM_DID_NOT_END instead.
    EXPECT_EXIT(RunVantrel([] {
                    USER_EXPECT(robot::WaitForWindow(LOGO) != 0);
                    // The scene stops here without Exit: there is no main window to send it to,
                    // and closing the logo has to end the program.
                    robot::Key(VK_F4, KC_ALT);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, AltF4WithNothingToSaveEndsTheProgramWithZero) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    // A key goes to the active window. The frame can exist before it is active,
                    // and Alt+F4 sent too early would miss it, leaving the program running.
                    USER_EXPECT(robot::WaitUntil([frame] { return WinQueryActiveWindow(HWND_DESKTOP) == frame; }));
                    robot::Key(VK_F4, KC_ALT);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, WithoutAHelpLibraryTheUserIsToldOnceAndHelpDoesNothing) {
    UseHelpLibrary(false);
    EXPECT_EXIT(RunVantrel([] {
                    HWND box = robot::WaitForMessageBox();
                    USER_EXPECT(box != 0);
                    USER_EXPECT(robot::MessageBoxText(box) == "No help is available.");
                    USER_EXPECT(robot::MessageBoxCaption(box) == "VANTREL");
                    USER_EXPECT(robot::FindWindow("Vantrel 0.11") == 0);  // before the main window
                    robot::AnswerMessageBox(box, MBID_OK);
                    HWND frame = WaitForMainWindow();
                    // The scene runs in the program's own process, so it can read AppState
                    // directly. 0 means that no help instance exists when the two help requests
                    // below arrive.
                    USER_EXPECT(AppState.hwndHelpInstance == 0);
                    // No help window appears (it would carry its panel's title).
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_HELPFORHELP));
                    robot::Key(VK_F1);
                    // This title and "Vantrel" are the ones the viewer takes for the menu item and
                    // for F1 in HelpForHelpAndKeysHelpShowTheirPanels, so the two counts cover
                    // both requests.
                    USER_EXPECT(CountOf(robot::TitlesShown(), "Using help") == 0);
                    USER_EXPECT(CountOf(robot::TitlesShown(), "Vantrel") == 0);
                    // The message before the main window was the one notice; asking for help
                    // afterwards must not bring it up again.
                    USER_EXPECT(robot::MessageBoxes().empty());
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, HelpForHelpAndKeysHelpShowTheirPanels) {
    EXPECT_EXIT(
        RunVantrel([] {
            HWND frame = WaitForMainWindow();
            USER_EXPECT(robot::ClickMenuItem(frame, IDM_HELPFORHELP));
            // The viewer carries the panel's title.
            HWND viewer = robot::WaitForWindow("Using help");
            USER_EXPECT(viewer != 0);
            HWND client = WinWindowFromID(viewer, FID_CLIENT);
            USER_EXPECT(robot::ItemText(client, pm::kHelpPanelTitleId) == "Using help");
            USER_EXPECT(robot::ClickMenuItem(frame, SC_HELPKEYS));
            // The handle is compared each time: one viewer window is reused for the panels and
            // changes its title, rather than a new window opening for each request.
            USER_EXPECT(robot::WaitForWindow("Keys") == viewer);
            USER_EXPECT(robot::SavePng(viewer, std::string(VANTREL_BIN_DIR) + "/../tests/help_keys.png"));
            USER_EXPECT(robot::ClickMenuItem(frame, SC_HELPINDEX));
            USER_EXPECT(robot::WaitForWindow("Help index") == viewer);
            USER_EXPECT(robot::SavePng(viewer, std::string(VANTREL_BIN_DIR) + "/../tests/vantrel_help_index.png"));
            // F1 in the main window: its panel, with links to the commands it names.
            robot::Click(WinWindowFromID(frame, FID_CLIENT));
            // The click just before gives the focus back to the main window; without it the
            // viewer, used last, would get F1.
            robot::Key(VK_F1);
            USER_EXPECT(robot::WaitForWindow("Vantrel") == viewer);
            USER_EXPECT(robot::SavePng(viewer, std::string(VANTREL_BIN_DIR) + "/../tests/vantrel_help_main.png"));
            Exit(frame);
        }),
        ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, AHelpManagerOutOfMemoryTurnsHelpOff) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    USER_EXPECT(AppState.hwndHelpInstance != 0);
                    // Installed after the help instance was seen to exist, so the error meets help
                    // that was working and the later 0 is a real change.
                    pm::SetHelpDisplayFailure(HMERR_NO_MEMORY);
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_HELPFORHELP));
                    HWND box = robot::WaitForMessageBox();
                    USER_EXPECT(robot::MessageBoxText(box) == "Help Terminated Due to Error");
                    USER_EXPECT(robot::MessageBoxCaption(box) == "Help Error");
                    robot::AnswerMessageBox(box, MBID_OK);
                    // Polled rather than checked once, since the program drops its help instance
                    // some time after the box is answered.
                    USER_EXPECT(robot::WaitUntil([] { return AppState.hwndHelpInstance == 0; }));
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_HELPFORHELP));
                    USER_EXPECT(CountOf(robot::TitlesShown(), "Using help") == 0);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST_F(StartupTest, OtherHelpErrorsAreReportedAndHelpStays) {
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    // The same request as in the test before with another error code: the box has
                    // a different text, and the help instance survives.
                    pm::SetHelpDisplayFailure(HMERR_HELPITEM_NOT_FOUND);
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_HELPFORHELP));
                    HWND box = robot::WaitForMessageBox();
                    USER_EXPECT(robot::MessageBoxText(box) == "Help Error Occurred");
                    robot::AnswerMessageBox(box, MBID_OK);
                    USER_EXPECT(AppState.hwndHelpInstance != 0);
                    Exit(frame);
                }),
                ::testing::ExitedWithCode(0), "");
}

// ---- Desktop settings that are no settings file -------------------------------

struct HostileProfile {
    const char* name;
    // Makes what VANTREL_SYSTEM_PROFILE names, in the test's folder; the path.
    std::string (*make)(const std::string& dir);
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const HostileProfile& c, std::ostream* os) { *os << c.name; }

// Reading /dev/zero never reaches an end of file, so a reader that wants the whole file would not
// return.
std::string DevZero(const std::string&) { return "/dev/zero"; }

// Opening a FIFO for reading normally blocks until a writer opens it, and here none does.
// ADD_FAILURE does not leave the function, so the path is returned even when mkfifo fails.
std::string FifoNobodyWrites(const std::string& dir) {
    std::string path = dir + "/system-fifo.ini";
    if (mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make " << path;
    return path;
}

// A gibibyte with no blocks on the disk, its setting at the very end: read
// to there, it would end the logo at once.
std::string HugeFile(const std::string& dir) {
    std::string path = dir + "/system-huge.ini";
    const std::string setting = "\n[PM_ControlPanel]\nLogoDisplayTime=0\n";
    std::ofstream(path) << "";
    // The file is extended to 2^30 minus the 37 bytes of the setting, 1073741787, and the append
    // below brings it to exactly one gibibyte. The append mode matters: opening it plainly for
    // output would cut the file back to nothing.
    std::filesystem::resize_file(path, (std::uintmax_t{1} << 30) - setting.size());
    std::ofstream(path, std::ios::app) << setting;
    return path;
}

class HostileProfileIgnored : public StartupTest, public ::testing::WithParamInterface<HostileProfile> {};

// Taken as no profile at all: the logo comes at once and, without the
// setting, stays until Enter.
TEST_P(HostileProfileIgnored, TheLogoComesAtOnceAndStaysUntilEnter) {
    std::string path = GetParam().make(dir);
    setenv("VANTREL_SYSTEM_PROFILE", path.c_str(), 1);
    EXPECT_EXIT(RunVantrel([] {
                    HWND logo = robot::WaitForWindow(LOGO);
                    USER_EXPECT(logo != 0);
                    // The logo has come up, so reading the profile did not hang; once the program
                    // is idle the logo must still be there, so no display time was taken from the
                    // profile.
                    USER_EXPECT(robot::WaitIdle());
                    USER_EXPECT(robot::FindWindow(LOGO) == logo);
                    robot::Key(VK_NEWLINE);
                    Exit(WaitForMainWindow());
                }),
                ::testing::ExitedWithCode(0), "");
    // Removes just what make created in the test's folder. /dev/zero does not begin with dir and
    // stays untouched.
    if (path.starts_with(dir)) std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileProfileIgnored,
                         ::testing::Values(HostileProfile{"DevZero", DevZero},
                                           HostileProfile{"FifoNobodyWrites", FifoNobodyWrites},
                                           HostileProfile{"HugeFile", HugeFile}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
