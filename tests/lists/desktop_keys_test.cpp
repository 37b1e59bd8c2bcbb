// SPDX-License-Identifier: Apache-2.0
// The program's keys as a desktop user presses them: Enter in a list, Esc in
// the dialogs that have no Cancel, F1 in a name field, and the main window's
// Ctrl shortcuts.
#include "lists/list_dialog_test_support.h"

#include "print/query_dialog.h"
#include "support/query_answer.h"

#include <memory>

namespace {

using namespace listtest;

constexpr const char* SELECT_PRINTER = "Select remote printer";
constexpr const char* SELECT_SERVER = "Select server";
constexpr const char* QUERY_OUTPUT = "Query Remote Printer Output";
constexpr const char* ABOUT = "Vantrel 0.1";

using ProgramDialogKeys = ListDialogTest;

TEST_F(ProgramDialogKeys, EnterInAListThatItsDialogLeavesAlonePressesTheDefaultButton) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Printers(), {{0, "PRN1 first floor"}, {1, "PRN2 second floor"}});
        Fill(Servers(), {{0, "HOST1 one"}, {1, "HOST2 two"}});
        struct Case {
            USHORT item;
            const char* title;
            const char* entry;
            const CHAR* selected;
            const char* expected;
        };
        for (const Case& c :
             {Case{IDM_SELECTPRINTER, SELECT_PRINTER, "PRN2 second floor", FetchPrinterBlock()->SelectedPrinter,
                   "PRN2"},
              Case{IDM_SELECTSERVER, SELECT_SERVER, "HOST2 two", FetchServerBlock()->SelectedServer, "HOST2"}}) {
            HWND dialog = Open(frame, c.item, c.title);
            PickItem(dialog, c.entry);
            USER_EXPECT(HasFocus(dialog, IDL_NAMES));
            robot::Key(VK_NEWLINE);
            USER_EXPECT(robot::WaitForWindowGone(c.title));
            USER_EXPECT(std::string(c.selected) == c.expected);
        }

        // The output of a query: its list has the focus, and Enter is Continue.
        programtest::QueryAnswerArrives({"Printer: PRN2@HOST2", "1 ann a.txt"});
        HWND output = robot::WaitForWindow(QUERY_OUTPUT);
        USER_EXPECT(output != 0);
        USER_EXPECT(robot::Focus() == Control(output, IDL_QUERYOUTPUT));
        robot::Key(VK_ENTER);
        USER_EXPECT(robot::WaitForWindowGone(QUERY_OUTPUT));
        USER_EXPECT(!WinIsWindow(AppState.hab, output));
        USER_EXPECT(AppState.hwndQueryDialog == 0);
        Exit(frame);
    });
}

TEST_F(ProgramDialogKeys, EscClosesTheDialogsThatHaveNoCancelButton) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
        USER_EXPECT(robot::WaitForWindow(ABOUT) != 0);
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitForWindowGone(ABOUT));

        // Esc does what closing does: the output is hidden, kept for the next answer.
        programtest::QueryAnswerArrives({"Printer: PRN1@HOST1"});
        HWND output = robot::WaitForWindow(QUERY_OUTPUT);
        USER_EXPECT(output != 0);
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitForWindowGone(QUERY_OUTPUT));
        USER_EXPECT(WinIsWindow(AppState.hab, output));
        USER_EXPECT(AppState.hwndQueryDialog == output);
        programtest::QueryAnswerArrives({"Printer: PRN1@HOST1", "no entries"});
        USER_EXPECT(robot::WaitForWindow(QUERY_OUTPUT) == output);
        USER_EXPECT(robot::ListItems(Control(output, IDL_QUERYOUTPUT)).size() == 2);
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitForWindowGone(QUERY_OUTPUT));
        Exit(frame);
    });
}

// The name field is the first focus of every printer and server dialog.
TEST_F(ProgramDialogKeys, F1InANameFieldShowsTheDialogsHelpWhileOtherAcceleratorsStayStopped) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        HWND dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        USER_EXPECT(HasFocus(dialog, IDE_ADD_NAME));
        robot::Type("PRN1");
        robot::Key(VK_F1);
        HWND viewer = robot::WaitForHelpViewer();
        USER_EXPECT(viewer != 0);
        USER_EXPECT(robot::WaitUntil([&] {
            return robot::ItemText(WinWindowFromID(viewer, FID_CLIENT), pm::kHelpPanelTitleId) == "Add remote printer";
        }));
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitUntil([] { return robot::HelpViewer() == 0; }));
        USER_EXPECT(HasFocus(dialog, IDE_ADD_NAME));
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_NAME) == "PRN1");
        // Alt+F4 is still no Close while the name field has the focus.
        robot::Key(VK_F4, KC_ALT);
        robot::WaitIdle();
        USER_EXPECT(robot::FindWindow("Add remote printer") == dialog);
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitForWindowGone("Add remote printer"));
        Exit(frame);
    });
}

// Ctrl with N, O, S, P and Q: New, Open, Save, Print and Exit, as the File
// menu's items; with another modifier held, or in a dialog, they do nothing.
TEST_F(ProgramDialogKeys, CtrlShortcutsOfTheMainWindowGiveTheFileMenusCommands) {
    RUN_VANTREL([] {
        WaitForMainWindow();
        Fill(Printers(), {{0, "PRN1 first floor"}});
        AppState.ConfigModified = 1;
        robot::Chord('n', KC_CTRL | KC_SHIFT);
        USER_EXPECT(Used(Printers()).size() == 1);
        robot::Chord('n', KC_CTRL);
        USER_EXPECT(Used(Printers()).empty());
        USER_EXPECT(AppState.ConfigModified == 0);

        struct Case {
            char letter;
            const char* opens;
        };
        // Save with no file saved yet is Save as; Print with no file chosen asks for one.
        for (const Case& c : {Case{'o', "Open Vantrel configuration file"},
                              Case{'s', "Save Vantrel configuration file"}, Case{'p', "Select file for printing"}}) {
            robot::Chord(c.letter, KC_CTRL);
            HWND dialog = robot::WaitForWindow(c.opens);
            USER_EXPECT(dialog != 0);
            // The shortcuts are the main window's: in the dialog Ctrl+Q does nothing.
            robot::Chord('q', KC_CTRL);
            USER_EXPECT(robot::FindWindow(c.opens) == dialog);
            robot::Key(VK_ESC);
            USER_EXPECT(robot::WaitForWindowGone(c.opens));
        }
        robot::Chord('q', KC_CTRL);
    });
}

}  // namespace
