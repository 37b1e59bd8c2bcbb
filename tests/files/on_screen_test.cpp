// SPDX-License-Identifier: Apache-2.0
// The Select-file dialog on a real X display with real X input: opened from
// the menu with the mouse, a double click into a directory, a click on a
// file and on Enter.
#include "files_test_support.h"

#include <cstring>

#include <gtest/gtest.h>

// After GoogleTest: the X headers define macros that its names would meet.
#include "pm/gfx/png.h"
#include "pm/sdl/x_session.h"

namespace {

using namespace filestest;

// Runs xdotool; a failure ends the user's part.
void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    xtest::ToolRun run = xtest::Run(command);
    if (run.exitCode != 0) UserFailed(__FILE__, __LINE__, "xdotool " + args.front() + ": " + run.err);
}

// Moves the X pointer onto the pixel that shows (x, y) of the window.
void PointAt(HWND hwnd, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    const LONG row = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y;
    Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(row)});
}

// Where a user aims at a list's first row: just below its top edge.
void PointAtFirstRow(HWND list) {
    RECTL rect{};
    WinQueryWindowRect(list, &rect);
    PointAt(list, rect.xRight / 3, rect.yTop - 8);
}

void PointAtCentre(HWND hwnd) {
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    PointAt(hwnd, rect.xRight / 2, rect.yTop / 2);
}

// Clicks File on the menu bar, then the item in its pull-down.
void ChooseFromFileMenu(HWND frame, USHORT item) {
    HWND bar = WinWindowFromID(frame, FID_MENU);
    RECTL r{};
    USER_EXPECT(WinSendMsg(bar, MM_QUERYITEMRECT, MPFROM2SHORT(IDM_FILE, FALSE), MPFROMP(&r)) != nullptr);
    MENUITEM file{};
    WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(IDM_FILE, FALSE), MPFROMP(&file));
    PointAt(bar, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    // A window that has just come up may take the first click for its
    // activation; the user clicks once more.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        Xdotool({"click", "1"});
        opened = robot::WaitUntil([&] { return robot::IsVisible(file.hwndSubMenu); }, 2000);
    }
    USER_EXPECT(opened);
    robot::WaitIdle();
    USER_EXPECT(WinSendMsg(file.hwndSubMenu, MM_QUERYITEMRECT, MPFROM2SHORT(item, FALSE), MPFROMP(&r)) != nullptr);
    PointAt(file.hwndSubMenu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    Xdotool({"click", "1"});
}

class OnScreenTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        setenv("VANTREL_DISPLAY", "sdl", 1);
        c = Directory("c");
        File("c/docs/letter.txt", "Dear Ann");
    }
    std::string c;
};

TEST_F(OnScreenTest, ChoosingTheFileToPrintWithTheMouse) {
    const std::string screenshot = std::string(VANTREL_BIN_DIR) + "/../tests/files_on_screen_select_file.png";
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([&, this] {
                HWND frame = WaitForMainWindow();
                USER_EXPECT(xtest::WindowWithTitle("Vantrel 0.11") != 0);
                ChooseFromFileMenu(frame, IDM_SELECTFILE);
                HWND dialog = robot::WaitForWindow(SELECT_FILE_TITLE);
                USER_EXPECT(dialog != 0);
                USER_EXPECT(xtest::WindowWithTitle(SELECT_FILE_TITLE) != 0);
                USER_EXPECT(Items(dialog, IDL_DIRECTORIES) == (std::vector<std::string>{"docs", "[C:]"}));

                PointAtFirstRow(Control(dialog, IDL_DIRECTORIES));
                Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
                USER_EXPECT(robot::WaitUntil([&] { return FieldText(dialog, IDE_CURRENT_DIRECTORY) == c + "/docs"; }));
                USER_EXPECT(robot::WaitUntil(
                    [&] { return Items(dialog, IDL_FILES) == std::vector<std::string>{"letter.txt"}; }));

                PointAtFirstRow(Control(dialog, IDL_FILES));
                Xdotool({"click", "1"});
                USER_EXPECT(robot::WaitUntil([&] { return FieldText(dialog, IDE_FILE_NAME) == "letter.txt"; }));
                robot::WaitIdle();
                usleep(300000);  // the picture as the screen shows it now
                pm::gfx::Surface screen;
                USER_EXPECT(xtest::CaptureScreen(screen));
                pm::gfx::WritePng(screen, screenshot, screen.Bounds());

                PointAtCentre(Control(dialog, DID_OK));
                Xdotool({"click", "1"});
                USER_EXPECT(robot::WaitForWindowGone(SELECT_FILE_TITLE));
                USER_EXPECT(std::string(FetchPrintFileSpec()->szDirectory) == c + "/docs");
                USER_EXPECT(std::string(FetchPrintFileSpec()->szFileName) == "letter.txt");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
}

// Save as from the menu, the name typed on the X keyboard straight into the
// field the dialog opens with, then Enter: the file has exactly that name,
// and Open lists it and opens it.
TEST_F(OnScreenTest, SavingUnderATypedNameAndOpeningItAgain) {
    EXPECT_EXIT(
        {
            UseDrives({"c"});
            RunVantrel([&] {
                HWND frame = WaitForMainWindow();
                std::strcpy(FetchPrinterBlock()->PrinterTable.Entry[0], "PRN9 Mine");
                ChooseFromFileMenu(frame, IDM_SAVEAS);
                HWND dialog = robot::WaitForWindow(SAVE_TITLE);
                USER_EXPECT(dialog != 0);
                USER_EXPECT(robot::WaitUntil([&] { return robot::Focus() == Control(dialog, IDE_FILE_NAME); }));
                Xdotool({"type", "--delay", "30", "mine.ini"});
                Xdotool({"key", "Return"});
                USER_EXPECT(robot::WaitForWindowGone(SAVE_TITLE));
                USER_EXPECT(std::string(FetchConfigSaveSpec()->szFileName) == "mine.ini");

                std::memset(FetchPrinterBlock()->PrinterTable.Entry[0], 0,
                            sizeof FetchPrinterBlock()->PrinterTable.Entry[0]);
                ChooseFromFileMenu(frame, IDM_OPEN);
                dialog = robot::WaitForWindow(OPEN_TITLE);
                USER_EXPECT(dialog != 0);
                USER_EXPECT(Items(dialog, IDL_FILES) == std::vector<std::string>{"mine.ini"});
                PointAtFirstRow(Control(dialog, IDL_FILES));
                Xdotool({"click", "1"});
                USER_EXPECT(robot::WaitUntil([&] { return FieldText(dialog, IDE_FILE_NAME) == "mine.ini"; }));
                PointAtCentre(Control(dialog, DID_OK));
                Xdotool({"click", "1"});
                USER_EXPECT(robot::WaitForWindowGone(OPEN_TITLE));
                USER_EXPECT(std::string(FetchPrinterBlock()->PrinterTable.Entry[0]) == "PRN9 Mine");
                Exit();
            });
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(std::filesystem::exists(c + "/mine.ini"));
    EXPECT_FALSE(std::filesystem::exists(c + "/mine.ini "));
}

}  // namespace
