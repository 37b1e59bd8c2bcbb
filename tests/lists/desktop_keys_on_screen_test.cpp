// SPDX-License-Identifier: Apache-2.0
// The program's keys and the dialogs' title bars and system menus under real
// X input, with no window manager running: xdotool presses the keys, clicks
// and drags, and the native windows are where the layer put them.
#include "list_dialog_test_support.h"

#include "print/query_dialog.h"
#include "support/query_answer.h"

#include <memory>

// After GoogleTest: the X headers define macros that its names would meet.
#include "pm/sdl/x_session.h"

namespace {

using namespace listtest;

void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    xtest::ToolRun run = xtest::Run(command);
    if (run.exitCode != 0) UserFailed(__FILE__, __LINE__, "xdotool " + args.front() + ": " + run.err);
}

// Moves the X pointer onto (x, y) of the window, in the window's coordinates.
void PointAt(HWND hwnd, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    const LONG row = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - p.y;
    Xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(row)});
}

void ClickOnScreen(HWND hwnd) {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    PointAt(hwnd, swp.cx / 2, swp.cy / 2);
    Xdotool({"click", "1"});
}

// Gives the window's native window the X keyboard focus. A window of the
// same title that the layer has hidden (the help viewer, titled as its
// panel) may still be on the screen a moment: the one of that title is
// waited for.
unsigned long FocusOnScreen(const std::string& title) {
    unsigned long window = 0;
    USER_EXPECT(robot::WaitUntil([&] { return (window = xtest::WindowWithTitle(title)) != 0; }));
    Xdotool({"windowfocus", "--sync", std::to_string(window)});
    return window;
}

void KeyOnScreen(const std::string& key) { Xdotool({"key", "--delay", "15", key}); }
void TypeOnScreen(const std::string& text) { Xdotool({"type", "--delay", "15", text}); }

// The native window's top-left corner as the X server reports it.
std::string NativePosition(unsigned long window) {
    const std::string geometry = xtest::Run({"xdotool", "getwindowgeometry", std::to_string(window)}).out;
    const size_t at = geometry.find("Position: ");
    return at == std::string::npos ? "" : geometry.substr(at + 10, geometry.find(' ', at + 10) - at - 10);
}

std::string LayerPosition(HWND dialog) {
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    const LONG top = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (swp.y + swp.cy);
    return std::to_string(swp.x) + "," + std::to_string(top);
}

class DesktopKeysOnScreen : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        setenv("VANTREL_DISPLAY", "sdl", 1);
    }
};

TEST_F(DesktopKeysOnScreen, EnterEscF1TheTitleBarTheSystemMenuBoxAndCtrlQ) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Printers(), {{0, "PRN1 first floor"}, {1, "PRN2 second floor"}});

        // Enter in Select printer's list selects and closes.
        HWND dialog = Open(frame, IDM_SELECTPRINTER, "Select remote printer");
        FocusOnScreen("Select remote printer");
        HWND list = Control(dialog, IDL_NAMES);
        SWP swp{};
        WinQueryWindowPos(list, &swp);
        PointAt(list, swp.cx / 3, swp.cy - 6);
        Xdotool({"click", "1"});
        KeyOnScreen("Down");
        USER_EXPECT(robot::WaitUntil([&] { return robot::ListSelection(list) == 1; }));
        KeyOnScreen("Return");
        USER_EXPECT(robot::WaitForWindowGone("Select remote printer"));
        USER_EXPECT(std::string(FetchPrinterBlock()->SelectedPrinter) == "PRN2");

        // Esc closes About and the query's output.
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
        USER_EXPECT(robot::WaitForWindow("Vantrel 0.1") != 0);
        FocusOnScreen("Vantrel 0.1");
        KeyOnScreen("Escape");
        USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
        programtest::QueryAnswerArrives({"Printer: PRN2@HOST1"});
        USER_EXPECT(robot::WaitForWindow("Query Remote Printer Output") != 0);
        FocusOnScreen("Query Remote Printer Output");
        KeyOnScreen("Escape");
        USER_EXPECT(robot::WaitForWindowGone("Query Remote Printer Output"));

        // F1 in the name field opens the dialog's help panel.
        dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        const unsigned long window = FocusOnScreen("Add remote printer");
        TypeOnScreen("PRN3");
        USER_EXPECT(robot::WaitUntil([&] { return robot::ItemText(dialog, IDE_ADD_NAME) == "PRN3"; }));
        KeyOnScreen("F1");
        HWND viewer = robot::WaitForHelpViewer();
        USER_EXPECT(viewer != 0);
        USER_EXPECT(robot::WaitUntil([&] {
            return robot::ItemText(WinWindowFromID(viewer, FID_CLIENT), pm::kHelpPanelTitleId) == "Add remote printer";
        }));
        // The viewer, titled as its panel, has the keyboard: Esc closes it.
        USER_EXPECT(robot::WaitUntil([&] { return robot::Focus() == viewer || WinIsChild(robot::Focus(), viewer); }));
        KeyOnScreen("Escape");
        USER_EXPECT(robot::WaitUntil([] { return robot::HelpViewer() == 0; }));
        FocusOnScreen("Add remote printer");
        USER_EXPECT(robot::FindWindow("Add remote printer") == dialog);

        // Dragged by its title bar, the dialog moves, its native window too.
        const std::string before = LayerPosition(dialog);
        WinQueryWindowPos(dialog, &swp);
        PointAt(dialog, swp.cx / 2, swp.cy - 10);
        Xdotool({"mousedown", "1"});
        for (int step = 0; step < 5; ++step) Xdotool({"mousemove_relative", "--sync", "--", "-8", "6"});
        Xdotool({"mouseup", "1"});
        SWP after{};
        USER_EXPECT(robot::WaitUntil([&] {
            WinQueryWindowPos(dialog, &after);
            return after.x == swp.x - 40 && after.y == swp.y - 30;
        }));
        USER_EXPECT(LayerPosition(dialog) != before);
        USER_EXPECT(robot::WaitUntil([&] { return NativePosition(window) == LayerPosition(dialog); }));

        // One click on the system menu box opens the menu and loses nothing.
        ClickOnScreen(WinWindowFromID(dialog, FID_SYSMENU));
        MENUITEM box{};
        WinSendMsg(WinWindowFromID(dialog, FID_SYSMENU), MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&box));
        USER_EXPECT(box.hwndSubMenu != 0);
        USER_EXPECT(robot::WaitUntil([&] { return robot::IsVisible(box.hwndSubMenu); }));
        USER_EXPECT(robot::FindWindow("Add remote printer") == dialog);
        KeyOnScreen("Escape");
        KeyOnScreen("Escape");
        USER_EXPECT(robot::WaitUntil([&] { return !robot::IsVisible(box.hwndSubMenu); }));
        USER_EXPECT(robot::WaitUntil([&] { return HasFocus(dialog, IDE_ADD_NAME); }));
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_NAME) == "PRN3");
        USER_EXPECT(robot::FindWindow("Add remote printer") == dialog);
        KeyOnScreen("Escape");
        USER_EXPECT(robot::WaitForWindowGone("Add remote printer"));
        USER_EXPECT(Used(Printers()).size() == 2);

        // Ctrl+Q ends the program.
        AppState.ConfigModified = 0;
        FocusOnScreen("Vantrel 0.11");
        KeyOnScreen("ctrl+q");
    });
}

}  // namespace
