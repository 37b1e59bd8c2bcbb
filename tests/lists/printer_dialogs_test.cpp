// SPDX-License-Identifier: Apache-2.0
// The printer dialogs: Select, Add, Delete and Change remote printer, and
// what the four share with their server twins (refusals when they open, the
// focus-loss check of the name field, closing, help).
#include "list_dialog_test_support.h"

#include "lists/list_texts.h"

namespace {

using namespace listtest;

using PrinterDialogs = ListDialogTest;

const std::string BIN_DIR = VANTREL_BIN_DIR;

// Fills the printer table except for one slot, then adds a printer by keyboard alone. The dialog
// has to find the gap in the middle of the table, since no free slot follows the used ones.
TEST_F(PrinterDialogs, AddPutsTheNewPrinterIntoTheOneFreeSlot) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
            // Fill is called once per slot and leaves the slots written earlier alone, so slot 77
            // stays the only hole. Slot 5, for example, holds "P5 printer".
            if (slot != 77) Fill(Printers(), {{slot, "P" + std::to_string(slot) + " printer"}});
        }
        HWND dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        USER_EXPECT(HasFocus(dialog, IDE_ADD_NAME));
        // One list item for each used slot: the table's 128 slots less the one left out.
        USER_EXPECT(robot::ListItems(Control(dialog, IDL_NAMES)).size() == 127);
        robot::Type("PRN9");
        robot::Key(VK_TAB);
        robot::Type("Laser on the second floor");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Add remote printer"));
        // An entry is a single string: the name, one blank, then the description. The other tests
        // here compare entries in the same form.
        USER_EXPECT(std::string(Printers()->Entry[77]) == "PRN9 Laser on the second floor");
        // A successful add marks the configuration as modified. The refusals and cancels further
        // down check that the mark stays 0.
        USER_EXPECT(AppState.ConfigModified == 1);
        Exit(frame);
    });
}

// A table the dialog cannot work on refuses it before the user sees it.
struct OpenRefusal {
    USHORT item;
    const char* title;
    // Chooses the table that the case prepares: Servers() if true, Printers() if false.
    bool servers;
    bool full;  // else empty
    // The message box text that must appear in place of the dialog.
    const char* text;
};

// Add needs a free slot, while Delete and Change need at least one entry. Each of the six commands
// is started on a table that breaks its condition, and must answer with a message box and no
// dialog.
TEST_F(PrinterDialogs, AFullTableRefusesAddAndAnEmptyOneDeleteAndChange) {
    const OpenRefusal cases[] = {
        {IDM_ADDPRINTER, "Add remote printer", false, true, PRINTER_LIST_FULL},
        {IDM_DELETEPRINTER, "Delete remote printer", false, false, NO_PRINTER_TO_DELETE},
        {IDM_CHANGEPRINTER, "Change remote printer", false, false, NO_PRINTER_TO_CHANGE},
        {IDM_ADDSERVER, "Add  server", true, true, SERVER_LIST_FULL},
        {IDM_DELETESERVER, "Delete server", true, false, NO_SERVER_TO_DELETE},
        {IDM_CHANGESERVER, "Change server", true, false, NO_SERVER_TO_CHANGE},
    };
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        for (const OpenRefusal& c : cases) {
            // Each case starts from an emptied table. Without this the printer table filled for
            // Add would still be full when Delete expects to find it empty.
            NameTable* table = c.servers ? Servers() : Printers();
            *table = NameTable{};
            if (c.full) {
                // The trailing blank makes this a name with an empty description, such as "N0 ".
                for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot)
                    Fill(table, {{slot, "N" + std::to_string(slot) + " "}});
            }
            // The menu item is clicked directly and Open is not used, because no dialog is
            // expected to come up.
            USER_EXPECT(robot::ClickMenuItem(frame, c.item));
            USER_EXPECT(robot::AnswerMessageBox(ExpectBox(c.text), MBID_OK));
            robot::WaitIdle();
            // The titles are looked at only after the box is answered and the program is idle, so
            // a dialog that opened behind the box or after it would be found here.
            USER_EXPECT(CountOf(robot::TitlesShown(), c.title) == 0);
            USER_EXPECT(robot::MessageBoxes().empty());
        }
        // None of the six refusals may mark the configuration as modified. Writing to the tables
        // directly, as this test does, does not set the mark either.
        USER_EXPECT(AppState.ConfigModified == 0);
        // Select has nothing to refuse: it opens on an empty list.
        *Printers() = NameTable{};
        HWND select = Open(frame, IDM_SELECTPRINTER, "Select remote printer");
        USER_EXPECT(robot::ListItems(Control(select, IDL_NAMES)).empty());
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitForWindowGone("Select remote printer"));
        Exit(frame);
    });
}

// The selection is a name kept apart from the table. Select may therefore store a name that no
// entry has, and does so without changing the table or marking the configuration as modified.
TEST_F(PrinterDialogs, SelectTakesAnyNameAndAnEmptyFieldEmptiesTheSelection) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Printers(), {{0, "PRN1 Laser"}});
        std::strcpy(FetchPrinterBlock()->SelectedPrinter, "PRN1");
        HWND dialog = Open(frame, IDM_SELECTPRINTER, "Select remote printer");
        USER_EXPECT(robot::ItemText(dialog, IDE_SELECT_NAME).empty());  // the current choice is not shown
        robot::Type("Elsewhere");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Select remote printer"));
        USER_EXPECT(std::string(FetchPrinterBlock()->SelectedPrinter) == "Elsewhere");
        USER_EXPECT(Used(Printers()) == (Entries{{0, "PRN1 Laser"}}));
        USER_EXPECT(AppState.ConfigModified == 0);

        // Empty: the selection is emptied, then the box asks for a name.
        dialog = Open(frame, IDM_SELECTPRINTER, "Select remote printer");
        // Recording is switched on while the dialog is still open. Each EndedByCancel in these
        // tests follows such a call for the same dialog.
        robot::RecordMessages(dialog);
        Press(dialog, IDB_ACTION);
        HWND box = ExpectBox(PRINTER_NAME_REQUIRED);
        // Checked while the box is still open: "Elsewhere" is already gone before the user
        // answers, so neither Retry nor Cancel brings it back.
        USER_EXPECT(FetchPrinterBlock()->SelectedPrinter[0] == '\0');
        robot::AnswerMessageBox(box, MBID_RETRY);
        robot::WaitIdle();
        // The same window handle shows that Retry went back to the open dialog and did not close
        // it and open a new one.
        USER_EXPECT(robot::FindWindow("Select remote printer") == dialog);
        USER_EXPECT(HasFocus(dialog, IDE_SELECT_NAME));
        // The field is still empty, so Enter leads to the same box again, this time to try its
        // Cancel answer.
        robot::Key(VK_NEWLINE);
        robot::AnswerMessageBox(ExpectBox(PRINTER_NAME_REQUIRED), MBID_CANCEL);
        USER_EXPECT(EndedByCancel(dialog, "Select remote printer"));
        USER_EXPECT(FetchPrinterBlock()->SelectedPrinter[0] == '\0');
        Exit(frame);
    });
}

// What a picked item puts into the fields of each dialog.
struct PickCase {
    USHORT item;
    const char* title;
    USHORT nameField;
    USHORT descriptionField;  // 0: none
};

// Picks the same items in each of the four printer dialogs. The text before the first blank goes
// to the name field and the rest, where the dialog has a field for it, to the description.
TEST_F(PrinterDialogs, PickingAnItemSplitsItAtItsFirstBlank) {
    const PickCase cases[] = {
        {IDM_SELECTPRINTER, "Select remote printer", IDE_SELECT_NAME, 0},
        {IDM_ADDPRINTER, "Add remote printer", IDE_ADD_NAME, IDE_ADD_DESCRIPTION},
        {IDM_DELETEPRINTER, "Delete remote printer", IDE_DELETE_NAME, 0},
        {IDM_CHANGEPRINTER, "Change remote printer", IDE_CHANGE_NAME, IDE_CHANGE_DESCRIPTION},
    };
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        // The last one only a hand-written file holds: no blank at all.
        Fill(Printers(), {{0, "PRN2 "}, {1, "PRN1 Laser  on the second floor"}, {2, "Lone"}});
        for (const PickCase& c : cases) {
            HWND dialog = Open(frame, c.item, c.title);
            // The list is sorted by text and not by slot: "Lone" sits in slot 2 but comes first.
            USER_EXPECT(robot::ListItems(Control(dialog, IDL_NAMES)) ==
                        (std::vector<std::string>{"Lone", "PRN1 Laser  on the second floor", "PRN2 "}));
            struct Shown {
                const char* item;
                const char* name;
                const char* description;
            };
            // Only the first blank separates. The two blanks after "Laser" belong to the
            // description and must survive unchanged.
            const Shown several{"PRN1 Laser  on the second floor", "PRN1", "Laser  on the second floor"};
            // Each empty description follows one that was not.
            for (const Shown& s : {several, Shown{"PRN2 ", "PRN2", ""}, several, Shown{"Lone", "Lone", ""}}) {
                PickItem(dialog, s.item);
                USER_EXPECT(robot::ItemText(dialog, c.nameField) == s.name);
                // Select and Delete have no description field, so for them only the name is
                // compared.
                if (c.descriptionField) USER_EXPECT(robot::ItemText(dialog, c.descriptionField) == s.description);
            }
            Press(dialog, IDB_CANCEL);
            USER_EXPECT(robot::WaitForWindowGone(c.title));
        }
        USER_EXPECT(AppState.ConfigModified == 0);
        Exit(frame);
    });
}

// Names are compared without regard to case, so "prn1" collides with "PRN1". Retry must leave both
// typed fields as they were, and neither answer may touch the table.
TEST_F(PrinterDialogs, ADuplicateInAnotherCaseIsRefusedAndRetryKeepsTheText) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Printers(), {{0, "PRN1 Laser"}});
        HWND dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        robot::RecordMessages(dialog);
        robot::Type("prn1");
        robot::Key(VK_TAB);
        robot::Type("Another");
        Press(dialog, IDB_ACTION);
        robot::AnswerMessageBox(ExpectBox(PRINTER_NAME_DUPLICATION), MBID_RETRY);
        robot::WaitIdle();
        // The handle is compared as well as the texts, so a freshly opened dialog that had been
        // filled in again would not pass.
        USER_EXPECT(robot::FindWindow("Add remote printer") == dialog);
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_NAME) == "prn1");
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_DESCRIPTION) == "Another");
        USER_EXPECT(HasFocus(dialog, IDE_ADD_NAME));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "PRN1 Laser"}}));
        USER_EXPECT(AppState.ConfigModified == 0);
        // Cancel in the box ends the dialog.
        robot::Key(VK_NEWLINE);
        robot::AnswerMessageBox(ExpectBox(PRINTER_NAME_DUPLICATION), MBID_CANCEL);
        USER_EXPECT(EndedByCancel(dialog, "Add remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "PRN1 Laser"}}));
        Exit(frame);
    });
}

// Deleting keeps the used slots together by moving one entry, not by shifting all that follow.
// With slots 0 to 4 in use and slot 2 deleted, "P4 e" goes from slot 4 to slot 2 and "P3 d" stays
// in slot 3.
TEST_F(PrinterDialogs, DeletingBelowTheHighestSlotMovesThatSlotsEntryIntoTheGap) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Printers(), {{0, "P0 a"}, {1, "P1 b"}, {2, "P2 c"}, {3, "P3 d"}, {4, "P4 e"}});
        HWND dialog = Open(frame, IDM_DELETEPRINTER, "Delete remote printer");
        PickItem(dialog, "P2 c");
        USER_EXPECT(robot::ItemText(dialog, IDE_DELETE_NAME) == "P2");
        Press(dialog, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Delete remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "P0 a"}, {1, "P1 b"}, {2, "P4 e"}, {3, "P3 d"}}));
        USER_EXPECT(AppState.ConfigModified == 1);
        // An unknown name: Retry, then the typed name of the highest slot just empties it.
        dialog = Open(frame, IDM_DELETEPRINTER, "Delete remote printer");
        // The list hides the move: "P4 e" now has slot 2, yet it is still shown last because the
        // items are sorted.
        USER_EXPECT(robot::ListItems(Control(dialog, IDL_NAMES)) ==
                    (std::vector<std::string>{"P0 a", "P1 b", "P3 d", "P4 e"}));
        robot::Type("P9");
        robot::Key(VK_NEWLINE);
        robot::AnswerMessageBox(ExpectBox(PRINTER_NAME_NOT_FOUND), MBID_RETRY);
        robot::WaitIdle();
        USER_EXPECT(HasFocus(dialog, IDE_DELETE_NAME));
        // Retry kept "P9" in the field with the caret behind it, so Backspace and "3" turn it into
        // "P3". Its slot 3 is now the highest in use, and deleting it leaves nothing to move.
        robot::Key(VK_BACKSPACE);
        robot::Type("3");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Delete remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "P0 a"}, {1, "P1 b"}, {2, "P4 e"}}));
        Exit(frame);
    });
}

// With nothing picked, the typed name decides which entry is rewritten. The search ignores case,
// but the entry takes the name as typed, so "PRN1 old" becomes "prn1 new" in its own slot.
TEST_F(PrinterDialogs, ChangeWithoutAPickRewritesTheEntryOfTheNameInAnyCase) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        // Slots 0 and 1 stay empty, so the search for the name must not stop at the first unused
        // slot.
        Fill(Printers(), {{2, "PRN0 zero"}, {3, "PRN1 old"}});
        Open(frame, IDM_CHANGEPRINTER, "Change remote printer");
        robot::Type("prn1");
        robot::Key(VK_TAB);
        robot::Type("new");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Change remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{2, "PRN0 zero"}, {3, "prn1 new"}}));
        USER_EXPECT(AppState.ConfigModified == 1);
        // A name in no entry is refused.
        AppState.ConfigModified = 0;
        Open(frame, IDM_CHANGEPRINTER, "Change remote printer");
        robot::Type("PRN7");
        // Enter is pressed straight from the name field. The refusal concerns the name alone, and
        // the empty description plays no part in it.
        robot::Key(VK_NEWLINE);
        robot::AnswerMessageBox(ExpectBox(PRINTER_NAME_NOT_FOUND), MBID_CANCEL);
        USER_EXPECT(robot::WaitForWindowGone("Change remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{2, "PRN0 zero"}, {3, "prn1 new"}}));
        USER_EXPECT(AppState.ConfigModified == 0);
        Exit(frame);
    });
}

// After a pick, the picked entry is the one rewritten, whatever name is then typed. This differs
// from the test above, where the typed name does the choosing.
TEST_F(PrinterDialogs, ChangeAfterPickingOneEntryRenamesThatEntryEvenToAnotherOnesName) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        // "A x" begins like "A xy", which has the lower slot: the pick is still "A x".
        Fill(Printers(), {{0, "A xy"}, {1, "B second"}, {2, "A x"}});
        HWND dialog = Open(frame, IDM_CHANGEPRINTER, "Change remote printer");
        PickItem(dialog, "A x");
        // The click puts the focus into the name field and End puts the caret behind "A".
        // Backspace and "B" then replace the name, while the description "x" stays as the pick
        // filled it in.
        robot::Click(Control(dialog, IDE_CHANGE_NAME));
        robot::Key(VK_END);
        robot::Key(VK_BACKSPACE);
        robot::Type("B");
        Press(dialog, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Change remote printer"));
        // Slot 2 changes although slot 1 already has the name "B". Had the typed name been looked
        // up, "B second" would have been rewritten. Change also accepts the second "B", which Add
        // would refuse as a duplicate.
        USER_EXPECT(Used(Printers()) == (Entries{{0, "A xy"}, {1, "B second"}, {2, "B x"}}));
        Exit(frame);
    });
}

// The fields stop taking characters at their limits, with no message. A full entry is then 24 + 1
// + 103 = 128 characters long, counting the blank between the two parts.
TEST_F(PrinterDialogs, NamesAreCutAt24AndDescriptionsAt103) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        const std::string name(30, 'n');
        const std::string description(110, 'd');
        HWND dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        robot::Type(name);
        robot::Key(VK_TAB);
        robot::Type(description);
        // 30 characters were typed and the last 6 are dropped; of the description's 110, the last
        // 7 are.
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_NAME) == name.substr(0, 24));
        USER_EXPECT(robot::ItemText(dialog, IDE_ADD_DESCRIPTION) == description.substr(0, 103));
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Add remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{0, name.substr(0, 24) + " " + description.substr(0, 103)}}));
        // A picked item fills the fields no further than their limits either;
        // Delete reads no more of it than a name can hold.
        std::snprintf(Printers()->Entry[1], ENTRY_LENGTH + 1, "%s", (std::string(40, 'L') + " x").c_str());
        dialog = Open(frame, IDM_DELETEPRINTER, "Delete remote printer");
        PickItem(dialog, std::string(40, 'L') + " x");
        // The picked entry's name has 40 letters, more than the dialogs let a user type. The field
        // shows its first 24.
        USER_EXPECT(robot::ItemText(dialog, IDE_DELETE_NAME) == std::string(24, 'L'));
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitForWindowGone("Delete remote printer"));
        Exit(frame);
    });
}

// Every dialog's name field, and the menu item that opens it.
struct NameFieldCase {
    USHORT item;
    const char* title;
    USHORT nameField;
};

// The name field is checked when it loses the focus. An empty field and a text with a blank pass;
// an at sign causes one beep and brings the focus back. The same steps run in all eight dialogs,
// printers and servers alike.
TEST_F(PrinterDialogs, LeavingANameThatCannotBeTypedBeepsAndReturnsTheFocus) {
    const NameFieldCase cases[] = {
        {IDM_SELECTPRINTER, "Select remote printer", IDE_SELECT_NAME},
        {IDM_ADDPRINTER, "Add remote printer", IDE_ADD_NAME},
        {IDM_DELETEPRINTER, "Delete remote printer", IDE_DELETE_NAME},
        {IDM_CHANGEPRINTER, "Change remote printer", IDE_CHANGE_NAME},
        {IDM_SELECTSERVER, "Select server", IDE_SELECT_NAME},
        {IDM_ADDSERVER, "Add  server", IDE_ADD_NAME},
        {IDM_DELETESERVER, "Delete server", IDE_DELETE_NAME},
        {IDM_CHANGESERVER, "Change server", IDE_CHANGE_NAME},
    };
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        // From a hand-written file: names no one could type (an at sign has a
        // place in neither a queue name nor a host name).
        Fill(Printers(), {{0, "PRN@1 at sign"}, {1, "PRN 2"}});
        // Both tables get the same two entries, so the loop can pick the same item whichever
        // dialog is open.
        Fill(Servers(), {{0, "PRN@1 at sign"}, {1, "PRN 2"}});
        for (const NameFieldCase& c : cases) {
            HWND dialog = Open(frame, c.item, c.title);
            // Leaving the empty field: no beep.
            int beeps = robot::ErrorBeeps();
            robot::Key(VK_TAB);
            robot::WaitIdle();
            // Beeps are counted relative to the number read when this dialog's turn began, because
            // the count runs on from one dialog to the next.
            USER_EXPECT(robot::ErrorBeeps() == beeps);
            USER_EXPECT(!HasFocus(dialog, c.nameField));

            PickItem(dialog, "PRN@1 at sign");
            // The check runs only when the field loses the focus, so the field must have it before
            // Tab is pressed.
            robot::Click(Control(dialog, c.nameField));
            USER_EXPECT(HasFocus(dialog, c.nameField));
            robot::Key(VK_TAB);
            robot::WaitIdle();
            // Exactly one more beep: putting the focus back must not set off the check a second
            // time.
            USER_EXPECT(robot::ErrorBeeps() == beeps + 1);
            USER_EXPECT(HasFocus(dialog, c.nameField));
            // The refused text stays in the field for the user to correct.
            USER_EXPECT(robot::ItemText(dialog, c.nameField) == "PRN@1");
            // A blank is white space, which the check lets pass.
            WinSetDlgItemText(dialog, c.nameField, "PRN 2");  // a text that was not typed
            robot::Key(VK_TAB);
            robot::WaitIdle();
            // Still the one beep from before, so "PRN 2" passed without a sound and Tab could move
            // on.
            USER_EXPECT(robot::ErrorBeeps() == beeps + 1);
            USER_EXPECT(!HasFocus(dialog, c.nameField));
            robot::Key(VK_ESC);
            USER_EXPECT(robot::WaitForWindowGone(c.title));
        }
        Exit(frame);
    });
}

// A refusal's box that opens while such a name has the focus keeps the
// keyboard: the dialog neither beeps nor pulls the focus back under it.
TEST_F(PrinterDialogs, ABoxOverANameThatCannotBeTypedKeepsTheKeyboard) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Printers(), {{0, "PRN@1 at sign"}});
        HWND dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        robot::RecordMessages(dialog);
        PickItem(dialog, "PRN@1 at sign");
        robot::Click(Control(dialog, IDE_ADD_NAME));
        int beeps = robot::ErrorBeeps();
        // Enter is pressed with the focus still in the name field. "PRN@1" is already in slot 0,
        // so Add opens its duplicate box, and that box takes the focus away from a name that would
        // fail the check.
        robot::Key(VK_NEWLINE);
        HWND box = ExpectBox(PRINTER_NAME_DUPLICATION);
        robot::WaitIdle();
        USER_EXPECT(robot::ErrorBeeps() == beeps);
        // The focus must be on a child window of the box. If the dialog had pulled it back, the
        // Esc below would not reach the box.
        USER_EXPECT(WinIsChild(robot::Focus(), box));
        robot::Key(VK_ESC);  // Cancel
        USER_EXPECT(EndedByCancel(dialog, "Add remote printer"));
        USER_EXPECT(Used(Printers()) == (Entries{{0, "PRN@1 at sign"}}));
        Exit(frame);
    });
}

// Opens help once by F1 and once by the button, then closes the dialog from the keyboard. Help
// must leave the dialog open, and closing must drop the typed "PRN1" just as Cancel does.
TEST_F(PrinterDialogs, ClosingADialogIsCancelAndHelpShowsItsPanel) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        HWND dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        robot::Type("PRN1");
        robot::Key(VK_TAB);
        // F1 (out of the name field, which takes no accelerators) and the Help button.
        robot::Key(VK_F1);
        HWND viewer = robot::WaitForHelpViewer();
        USER_EXPECT(viewer != 0);
        // Captures viewer by reference, so after the second help request it reads the title from
        // the newly assigned viewer window.
        auto panel = [&] { return robot::ItemText(WinWindowFromID(viewer, FID_CLIENT), pm::kHelpPanelTitleId); };
        // The title is polled because the viewer window can exist before its panel is shown.
        USER_EXPECT(robot::WaitUntil([&] { return panel() == "Add remote printer"; }));
        // Esc goes to the help viewer, which has the keyboard. The dialog beneath it must stay
        // open, as the handle comparison below confirms.
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitUntil([] { return robot::HelpViewer() == 0; }));
        // The Help button carries the dialog's own id, IDD_ADDPRINTER, as its control id.
        Press(dialog, IDD_ADDPRINTER);
        viewer = robot::WaitForHelpViewer();
        USER_EXPECT(robot::WaitUntil([&] { return panel() == "Add remote printer"; }));
        robot::Key(VK_ESC);
        USER_EXPECT(robot::WaitUntil([] { return robot::HelpViewer() == 0; }));
        USER_EXPECT(robot::FindWindow("Add remote printer") == dialog);

        robot::RecordMessages(dialog);
        // Puts the focus back into the dialog, so that Alt+F4 closes this window.
        robot::Click(Control(dialog, IDE_ADD_DESCRIPTION));
        robot::Key(VK_F4, KC_ALT);
        USER_EXPECT(EndedByCancel(dialog, "Add remote printer"));
        USER_EXPECT(Used(Printers()).empty());
        USER_EXPECT(AppState.ConfigModified == 0);
        Exit(frame);
    });
}

}  // namespace
