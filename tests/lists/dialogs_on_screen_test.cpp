// SPDX-License-Identifier: Apache-2.0
// The printer and server dialogs on a real X display, filled in with real X
// input: xdotool types the name, Tab goes to the description, a click ticks
// the UNIX-format box, Enter adds. Each dialog is saved as a picture to look at.
#include "list_dialog_test_support.h"

// After GoogleTest: the X headers define macros that its names would meet.
#include "pm/sdl/x_session.h"

namespace {

using namespace listtest;

const std::string PICTURES = std::string(VANTREL_BIN_DIR) + "/../tests/";

void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    xtest::ToolRun run = xtest::Run(command);
    if (run.exitCode != 0) UserFailed(__FILE__, __LINE__, "xdotool " + args.front() + ": " + run.err);
}

// Moves the X pointer onto the middle of the control and clicks there.
void ClickOnScreen(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    POINTL p{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    const LONG row = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y;
    Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(row)});
    Xdotool({"click", "1"});
}

// Opens the dialog and gives its native window the X keyboard focus.
HWND OpenOnScreen(HWND frame, USHORT item, const std::string& title) {
    HWND dialog = Open(frame, item, title);
    const unsigned long window = xtest::WindowWithTitle(title);
    USER_EXPECT(window != 0);
    Xdotool({"windowfocus", "--sync", std::to_string(window)});
    return dialog;
}

void TypeOnScreen(const std::string& text) { Xdotool({"type", "--delay", "15", text}); }
void KeyOnScreen(const std::string& key) { Xdotool({"key", "--delay", "15", key}); }

class DialogsOnScreen : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        setenv("VANTREL_DISPLAY", "sdl", 1);
    }
};

TEST_F(DialogsOnScreen, AddAPrinterAndAServerWithTheKeyboardAndTheMouse) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();

        HWND dialog = OpenOnScreen(frame, IDM_ADDPRINTER, "Add remote printer");
        TypeOnScreen("PRN1");
        KeyOnScreen("Tab");
        TypeOnScreen("Laser on the second floor");
        USER_EXPECT(robot::WaitUntil(
            [&] { return robot::ItemText(dialog, IDE_ADD_DESCRIPTION) == "Laser on the second floor"; }));
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_NAME) == "PRN1");
        USER_EXPECT(robot::SavePng(dialog, PICTURES + "dialog_106.png"));
        KeyOnScreen("Return");
        USER_EXPECT(robot::WaitForWindowGone("Add remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "PRN1 Laser on the second floor"}}));

        Fill(Servers(), {{0, "HOST0 The first server"}});
        dialog = OpenOnScreen(frame, IDM_ADDSERVER, "Add  server");
        // A character that has no place in a server's name beeps and stays out.
        int beeps = robot::ErrorBeeps();
        TypeOnScreen("HOST/1");
        USER_EXPECT(robot::WaitUntil([&] { return robot::ItemText(dialog, IDE_ADD_NAME) == "HOST1"; }));
        USER_EXPECT(robot::ErrorBeeps() == beeps + 1);
        KeyOnScreen("Tab");
        TypeOnScreen("Print server");
        ClickOnScreen(Control(dialog, IDC_UNIX_FORMAT));
        USER_EXPECT(robot::WaitUntil(
            [&] { return WinSendDlgItemMsg(dialog, IDC_UNIX_FORMAT, BM_QUERYCHECK, nullptr, nullptr) != nullptr; }));
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_DESCRIPTION) == "Print server");
        USER_EXPECT(robot::SavePng(dialog, PICTURES + "dialog_110.png"));
        KeyOnScreen("Return");
        USER_EXPECT(robot::WaitForWindowGone("Add  server"));
        USER_EXPECT(Used(Servers()) == (Entries{{0, "HOST0 The first server"}, {1, "HOST1 Print server"}}));
        USER_EXPECT(ServerFlag(1) == 1);
        Exit(frame);
    });
}

// A queue name and server addresses as real networks name them, typed on
// the X server's keyboard.
TEST_F(DialogsOnScreen, AQueueNameAndServerAddressesTypedWithRealKeys) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        OpenOnScreen(frame, IDM_ADDPRINTER, "Add remote printer");
        TypeOnScreen("lp-1.x");
        KeyOnScreen("Tab");
        TypeOnScreen("raw_queue");
        KeyOnScreen("Return");
        USER_EXPECT(robot::WaitForWindowGone("Add remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "lp-1.x raw_queue"}}));

        for (const char* address : {"127.0.0.1:5515", "[::1]:515"}) {
            OpenOnScreen(frame, IDM_ADDSERVER, "Add  server");
            TypeOnScreen(address);
            KeyOnScreen("Return");
            USER_EXPECT(robot::WaitForWindowGone("Add  server"));
        }
        USER_EXPECT(Used(Servers()) == (Entries{{0, "127.0.0.1:5515 "}, {1, "[::1]:515 "}}));
        Exit(frame);
    });
}

}  // namespace
