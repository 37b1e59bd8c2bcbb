// SPDX-License-Identifier: Apache-2.0
// The name table operations as the printer and server dialogs use them:
// lookups, additions, changes and deletions, their refusal boxes, and the
// list box they fill.
#include "lists/name_table.h"

#include "config/config_blocks.h"
#include "lists/list_texts.h"
#include "pm/resource.h"
#include "support/program_side.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using programtest::ClientWindow;
using programtest::CommandsTo;
using programtest::OwnerWindow;
namespace robot = pm::robot;
using Entries = std::vector<std::pair<int, std::string>>;

// The control the operations are told the name came from; after Retry the focus is expected back
// on it. Tests that expect no message box pass 0 as the owner window.
constexpr USHORT NAME_FIELD = 301;

// Slots may be given in any order, and those left out stay empty because the table starts zeroed.
// Longer text is cut to ENTRY_LENGTH bytes. The slot number is not checked, so it must lie below
// NAME_TABLE_SLOTS.
NameTable TableOf(const Entries& entries) {
    NameTable table = {};
    for (const auto& [slot, text] : entries) std::snprintf(table.Entry[slot], ENTRY_LENGTH + 1, "%s", text.c_str());
    return table;
}

// A slot counts as used when its first byte is not zero. The result runs in slot order, so
// expected lists must be written in ascending slots; comparing whole lists also catches an entry
// that landed in the wrong slot.
Entries UsedEntries(const NameTable& table) {
    Entries used;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        if (table.Entry[slot][0] != '\0') used.emplace_back(slot, table.Entry[slot]);
    }
    return used;
}

TEST(FindNameEntry, MatchesTheWholeNamePartWithLettersInEitherCase) {
    // Slots 4 and 6 hold the same name in different case, so the lowest must win. "PRN1", "PRN10"
    // and "PRN" share a beginning, so a prefix comparison would return the wrong slot.
    const NameTable table = TableOf(
        {{0, "PRN1"}, {1, "PRN10 ten"}, {2, "PRN plain"}, {4, "PRN1 one"}, {6, "prn1 again"}, {7, "A[ bracket"}});
    struct Case {
        const char* name;
        SHORT slot;
    };
    // "[" is 0x5B and "{" is 0x7B, the same 0x20 apart as "A" and "a". Folding by that bit alone
    // would let "a{" find slot 7.
    const Case cases[] = {
        {"prn1", 4},  // the lowest match; slot 0 has no blank, so no name part
        {"Prn1", 4},        {"PRN10", 1},     {"PRN", 2},
        {"PRN2", NO_ENTRY}, {"PR", NO_ENTRY}, {"a[", 7},  // only A to Z fold: "[" and "{" stay apart
        {"a{", NO_ENTRY},
    };
    for (const Case& c : cases) EXPECT_EQ(FindNameEntry(&table, c.name), c.slot) << c.name;
    const NameTable empty = {};
    EXPECT_EQ(FindNameEntry(&empty, "PRN1"), NO_ENTRY);
}

TEST(IsPlainText, TakesLettersDigitsAndWhiteSpaceOnly) {
    // Empty text is refused although it holds no bad character, while text of white space alone
    // passes.
    const std::pair<const char*, SHORT> cases[] = {
        {"", 0},          {"PRN-1", 0}, {"PRN 1\tx", 1}, {"abc123", 1}, {"a_b", 0}, {"\xC3\xA9", 0},  // é in UTF-8
        {" \r\n\v\f", 1},
    };
    for (const auto& [text, plain] : cases) EXPECT_EQ(IsPlainText(text), plain) << '"' << text << '"';
}

// Every character from 1 to 255, in each kind of name.
TEST(IsNameCharacter, PrintersTakeQueueNamesAndServersHostNamesAddressesAndPorts) {
    const std::string alphanumeric = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const std::pair<SHORT, std::string> kinds[] = {
        {LETTERS_AND_DIGITS, alphanumeric},
        {PRINTER_NAME, alphanumeric + "-._"},
        {SERVER_NAME, alphanumeric + "-.:[]%"},
    };
    for (const auto& [kind, taken] : kinds) {
        // Codes from 128 up go in as the single bytes of non-ASCII text, and each kind must refuse
        // them.
        for (int code = 1; code < 256; ++code) {
            auto c = static_cast<CHAR>(code);
            EXPECT_EQ(IsNameCharacter(kind, c), taken.find(c) != std::string::npos ? 1 : 0)
                << "kind " << kind << ", character " << code;
        }
        // The terminator is checked apart from the loop: a lookup with strchr would find the end
        // of its own string and take the zero byte as a name character.
        EXPECT_EQ(IsNameCharacter(kind, '\0'), 0);
    }
}

TEST(IsNameText, TakesTheKindsCharactersAndWhiteSpace) {
    // "-" and "." pass in both kinds, "_" only for printers, and ":", "[", "]" and "%" only for
    // servers. Empty text is no name in either.
    struct Case {
        const char* text;
        SHORT printer;
        SHORT server;
    } cases[] = {
        {"", 0, 0},         {"lp-1.x", 1, 1},    {"raw_queue", 1, 0}, {"[::1]:515", 0, 1}, {"fe80::1%eth0", 0, 1},
        {"PRN 1\t.", 1, 1},  // white space passes, though it cannot be typed
        {"PRN@1", 0, 0},    {"h\xC3\xA9", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsNameText(c.text, PRINTER_NAME), c.printer) << c.text;
        EXPECT_EQ(IsNameText(c.text, SERVER_NAME), c.server) << c.text;
    }
}

TEST(AddNameEntry, StoresNameBlankAndDescriptionCutTo103) {
    NameTable table = TableOf({{0, "PRN0 first"}});
    AppState.ConfigModified = 0;
    // With an empty description the blank after the name is still stored, giving "PRN1 ". Without
    // it FindNameEntry would see no name part and the entry could not be found again.
    EXPECT_EQ(AddNameEntry(0, NAME_FIELD, 1, &table, "PRN1", "", PRINTER_NAME_DUPLICATION), 1);
    const std::string longDescription(150, 'd');
    // The caller chooses the slot: 5 is filled although 2 to 4 are empty. Of the 150 bytes given,
    // 103 are kept after "PRN5 ".
    EXPECT_EQ(AddNameEntry(0, NAME_FIELD, 5, &table, "PRN5", longDescription.c_str(), PRINTER_NAME_DUPLICATION), 1);
    EXPECT_EQ(UsedEntries(table), (Entries{{0, "PRN0 first"}, {1, "PRN1 "}, {5, "PRN5 " + std::string(103, 'd')}}));
    // A flag and not a count: two additions leave it at 1.
    EXPECT_EQ(AppState.ConfigModified, 1);
}

// The description is cut where a character begins: one that the 103rd
// byte would split stays out whole.
TEST(AddNameEntry, CutsTheDescriptionBetweenCharacters) {
    // These take 2, 3 and 4 bytes in UTF-8. After 102 letters the 2-byte one would end at byte
    // 104, so it is dropped and 102 bytes remain; after 101 it ends exactly at 103 and stays. The
    // other two are tried on both sides of the same limit.
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80";
    const struct {
        std::string description;
        std::string kept;
    } cases[] = {
        {std::string(102, 'd') + e + "x", std::string(102, 'd')},
        {std::string(101, 'd') + e + "x", std::string(101, 'd') + e},
        {std::string(101, 'd') + euro, std::string(101, 'd')},
        {std::string(100, 'd') + euro + "x", std::string(100, 'd') + euro},
        {std::string(100, 'd') + smile, std::string(100, 'd')},
        {std::string(99, 'd') + smile + "x", std::string(99, 'd') + smile},
        {std::string(102, 'd') + "\x80\x80",
         std::string(102, 'd') + "\x80"},  // stray bytes are characters of their own
    };
    for (const auto& c : cases) {
        // Each case needs a new table, as a second "PRN1" in the same one would be refused as a
        // duplicate.
        NameTable table = TableOf({});
        EXPECT_EQ(AddNameEntry(0, NAME_FIELD, 0, &table, "PRN1", c.description.c_str(), PRINTER_NAME_DUPLICATION), 1);
        EXPECT_EQ(UsedEntries(table), (Entries{{0, "PRN1 " + c.kept}})) << c.description.size() << " bytes";
    }
}

TEST(ChangeNameEntry, RewritesTheSlotOrTheEntryWithTheName) {
    // NO_SLOT makes the change look the entry up by name, while a slot number names it directly.
    // Either way the slot rewritten is returned.
    NameTable table = TableOf({{3, "PRN1 old"}, {4, "PRN2 two"}});
    AppState.ConfigModified = 0;
    // Looked up in another letter case: the entry takes the name as given.
    EXPECT_EQ(ChangeNameEntry(0, NAME_FIELD, NO_SLOT, &table, "prn1", "new", PRINTER_NAME_NOT_FOUND), 3);
    EXPECT_EQ(AppState.ConfigModified, 1);
    // A picked slot is rewritten without a lookup, even to another entry's name.
    EXPECT_EQ(ChangeNameEntry(0, NAME_FIELD, 4, &table, "PRN1", "twin", PRINTER_NAME_NOT_FOUND), 4);
    // Both entries now carry the same name apart from letter case: a change by slot does not look
    // for duplicates.
    EXPECT_EQ(UsedEntries(table), (Entries{{3, "prn1 new"}, {4, "PRN1 twin"}}));
}

TEST(DeleteNameEntry, MovesTheLastUsedEntryIntoTheGap) {
    const Entries five = {{0, "P0 a"}, {1, "P1 b"}, {2, "P2 c"}, {3, "P3 d"}, {4, "P4 e"}};
    NameTable table = TableOf(five);
    AppState.ConfigModified = 0;
    // The 4 is the last used slot, which the caller must know. "p2" is found in slot 2, the entry
    // from slot 4 is moved there and slot 4 is emptied, so the used slots stay together but their
    // order changes.
    EXPECT_EQ(DeleteNameEntry(0, NAME_FIELD, 4, &table, "p2", PRINTER_NAME_NOT_FOUND), 1);
    EXPECT_EQ(UsedEntries(table), (Entries{{0, "P0 a"}, {1, "P1 b"}, {2, "P4 e"}, {3, "P3 d"}}));
    EXPECT_EQ(AppState.ConfigModified, 1);

    table = TableOf(five);
    // Here the deleted entry is itself the last one, so nothing may be moved into its place and
    // the slot must simply end up empty.
    EXPECT_EQ(DeleteNameEntry(0, NAME_FIELD, 4, &table, "P4", PRINTER_NAME_NOT_FOUND), 1);
    EXPECT_EQ(UsedEntries(table), (Entries{{0, "P0 a"}, {1, "P1 b"}, {2, "P2 c"}, {3, "P3 d"}}));
}

// ---- Refusals: the box, and what Retry and Cancel do ------------------------

enum class Operation { Add, Change, Delete };

// One refused operation and the button that answers its box. The operation also decides which
// arguments the scene passes and which result means failure.
struct Refusal {
    const char* name;
    Operation operation;
    const char* text;  // as the user reads it
    USHORT answer;
};

// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class Refused : public ::testing::TestWithParam<Refusal> {};

// The operation runs in the program's scene and waits there inside its message box, while the test
// body finds the box, reads it and answers it.
TEST_P(Refused, ShowsTheDialogsTextAndTheAnswerActs) {
    const Refusal& c = GetParam();
    programtest::ProgramSide program({NAME_FIELD});
    // Starting values that differ from the expected ones, so a scene that never stored its results
    // cannot pass.
    SHORT result = 99, modified = -1;
    Entries before, after;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        NameTable& table = FetchPrinterBlock()->PrinterTable;
        std::strcpy(table.Entry[0], "PRN1 laser");
        before = UsedEntries(table);
        AppState.ConfigModified = 0;
        // The table holds only "PRN1 laser" in slot 0. Adding "prn1" therefore collides in spite
        // of the letter case, and "PRN2" is missing for the change and the deletion.
        switch (c.operation) {
            case Operation::Add:
                result = AddNameEntry(owner.hwnd, NAME_FIELD, 1, &table, "prn1", "again", PRINTER_NAME_DUPLICATION);
                break;
            case Operation::Change:
                result = ChangeNameEntry(owner.hwnd, NAME_FIELD, NO_SLOT, &table, "PRN2", "x", PRINTER_NAME_NOT_FOUND);
                break;
            case Operation::Delete:
                result = DeleteNameEntry(owner.hwnd, NAME_FIELD, 0, &table, "PRN2", PRINTER_NAME_NOT_FOUND);
                break;
        }
        after = UsedEntries(table);
        modified = AppState.ConfigModified;
    });
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxCaption(box), "VANTREL");
    EXPECT_EQ(robot::MessageBoxText(box), c.text);
    ASSERT_TRUE(robot::AnswerMessageBox(box, c.answer));
    // The scene writes result, after and modified through references, so they may be read only
    // once it has ended.
    ASSERT_TRUE(program.WaitForScene());
    // A change returns a slot, and 0 is a valid one, so its failure needs NO_SLOT. Adding and
    // deleting return 1 or 0.
    EXPECT_EQ(result, c.operation == Operation::Change ? NO_SLOT : 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(modified, 0);
    // Cancel sends the owner dialog a single DID_CANCEL command, as its own Cancel button would.
    // Retry sends no command and puts the focus back in the name field for another try.
    if (c.answer == MBID_CANCEL) {
        EXPECT_EQ(CommandsTo(program.Owner()), std::vector<USHORT>{DID_CANCEL});
    } else {
        EXPECT_TRUE(CommandsTo(program.Owner()).empty());
        EXPECT_EQ(robot::Focus(), WinWindowFromID(program.Owner(), NAME_FIELD));
    }
}

// Spelled out here rather than taken from the constants passed to the operations, so a change in
// the wording, even in the double blank, fails the test.
const char kDuplication[] = "Printer name duplication.  Push retry to change printer name or push cancel to abort.";
const char kNotFound[] = "Printer name not found.  Push retry to change printer name or push cancel to abort.";

// The names become the ends of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, Refused,
                         ::testing::Values(Refusal{"AddRetry", Operation::Add, kDuplication, MBID_RETRY},
                                           Refusal{"AddCancel", Operation::Add, kDuplication, MBID_CANCEL},
                                           Refusal{"ChangeRetry", Operation::Change, kNotFound, MBID_RETRY},
                                           Refusal{"ChangeCancel", Operation::Change, kNotFound, MBID_CANCEL},
                                           Refusal{"DeleteRetry", Operation::Delete, kNotFound, MBID_RETRY},
                                           Refusal{"DeleteCancel", Operation::Delete, kNotFound, MBID_CANCEL}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- FillNameList in a dialog of the test's own -------------------------------

constexpr USHORT TEST_DIALOG = 900;
constexpr USHORT NAME_LIST = 300;

const pm::ResourceModule kTestDialogs = {
    .dialogs = {{.id = TEST_DIALOG,
                 .title = "Name list",
                 .cx = 200,
                 .cy = 120,
                 .items = {{.windowClass = WC_LISTBOX,
                            .id = NAME_LIST,
                            .style = WS_VISIBLE | WS_TABSTOP,
                            .x = 10,
                            .y = 10,
                            .cx = 180,
                            .cy = 100}}}},
};

// Travels through the dialog's creation parameter: table, message and mode go in, and the counts
// come back in the same object. It must outlive the WinDlgBox call.
struct FillRequest {
    const NameTable* table;
    PCSZ message;
    SHORT mode;
    NameListCounts counts;
};

// The dialog fills its list as the list dialogs do when they open.
MRESULT FillingDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // For WM_INITDLG the second parameter is the pointer given to WinDlgBox. Returning FALSE says
    // the focus was not moved, so the dialog sets its default one.
    if (msg == WM_INITDLG) {
        auto* request = static_cast<FillRequest*>(PVOIDFROMMP(mp2));
        request->counts = FillNameList(dialog, NAME_LIST, request->table, request->message, request->mode);
        return MRFROMLONG(FALSE);
    }
    // The default procedure also ends the dialog on a command, which is how Esc closes it in the
    // tests.
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

struct Fill {
    const char* name;
    int usedSlots;  // slots 0 to usedSlots - 1 are used
    SHORT mode;
    const char* refusal;  // nullptr: the dialog opens
    NameListCounts counts;
};

void PrintTo(const Fill& c, std::ostream* os) { *os << c.name; }

class FillNameListTest : public ::testing::TestWithParam<Fill> {};

TEST_P(FillNameListTest, RefusesAFullOrEmptyTableBeforeTheDialogShows) {
    const Fill& c = GetParam();
    programtest::ProgramSide program;
    FillRequest request = {};
    ULONG result = 99;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        NameTable& table = FetchPrinterBlock()->PrinterTable;
        for (int slot = 0; slot < c.usedSlots; ++slot) std::snprintf(table.Entry[slot], 20, "P%d x", slot);
        // Where no refusal is expected the message is a marker text, and the test checks that no
        // box is open.
        request = {&table, c.refusal ? c.refusal : "not shown", c.mode, {}};
        pm::UseProgramResources(&kTestDialogs);
        // Returns only when the dialog has ended, or with 0 when the filling refused it.
        result = WinDlgBox(HWND_DESKTOP, owner.hwnd, FillingDialogProc, 0, TEST_DIALOG, &request);
    });
    if (c.refusal != nullptr) {
        HWND box = robot::WaitForMessageBox();
        ASSERT_NE(box, 0u);
        EXPECT_EQ(robot::MessageBoxCaption(box), "VANTREL");
        EXPECT_EQ(robot::MessageBoxText(box), c.refusal);
        EXPECT_EQ(robot::FindWindow("Name list"), 0u) << "a refused dialog is never shown";
        EXPECT_FALSE(robot::AnswerMessageBox(box, MBID_CANCEL)) << "the box has only OK";
        ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_OK));
        ASSERT_TRUE(program.WaitForScene());
        EXPECT_EQ(result, 0u);
    } else {
        ASSERT_NE(robot::WaitForWindow("Name list"), 0u);
        EXPECT_TRUE(robot::MessageBoxes().empty());
        robot::Key(VK_ESC);
        ASSERT_TRUE(program.WaitForScene());
    }
    // The counts are checked after a refusal too: they are filled in whether or not the dialog
    // opens.
    EXPECT_EQ(request.counts.firstFreeSlot, c.counts.firstFreeSlot);
    EXPECT_EQ(request.counts.lastUsedSlot, c.counts.lastUsedSlot);
    EXPECT_EQ(request.counts.usedSlots, c.counts.usedSlots);
}

// The mode alone decides what is refused, so each table state is tried with both an accepting and
// a refusing mode. With 128 used slots there is no free one (-1) and the last is 127; with none
// used, slot 0 is free and there is no last (-1).
INSTANTIATE_TEST_SUITE_P(
    Cases, FillNameListTest,
    ::testing::Values(Fill{"FullTableForAdd",
                           128,
                           REFUSE_FULL_TABLE,
                           "Printer list is full.  You will need to remove a printer in order to add one.",
                           {-1, 127, 128}},
                      Fill{"EmptyTableForAdd", 0, REFUSE_FULL_TABLE, nullptr, {0, -1, 0}},
                      Fill{"EmptyTableForDelete",
                           0,
                           REFUSE_EMPTY_TABLE,
                           "A printer does not exist to delete.  The printer list is empty.",
                           {0, -1, 0}},
                      Fill{"FullTableForChange", 128, REFUSE_EMPTY_TABLE, nullptr, {-1, 127, 128}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FillNameList, ListsTheEntriesSortedWhateverTheirSlots) {
    programtest::ProgramSide program;
    FillRequest request = {};
    std::vector<std::string> items;
    program.Run([&](ClientWindow&, OwnerWindow& owner) {
        NameTable& table = FetchServerBlock()->ServerTable;
        // The slots are out of order and have gaps. The sort must ignore case, or "PRN1" would
        // come before "beta", and "PRN1 y" precedes "PRN10 x" because a blank sorts before "0".
        table = TableOf({{5, "zeta z"}, {0, "Alpha a"}, {9, "beta b"}, {3, "PRN10 x"}, {2, "PRN1 y"}});
        request = {&table, NO_SERVER_TO_CHANGE, REFUSE_EMPTY_TABLE, {}};
        pm::UseProgramResources(&kTestDialogs);
        WinDlgBox(HWND_DESKTOP, owner.hwnd, FillingDialogProc, 0, TEST_DIALOG, &request);
    });
    HWND dialog = robot::WaitForWindow("Name list");
    ASSERT_NE(dialog, 0u);
    // Read while the dialog is still open, since the list box is destroyed with it.
    items = robot::ListItems(WinWindowFromID(dialog, NAME_LIST));
    robot::Key(VK_ESC);
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(items, (std::vector<std::string>{"Alpha a", "beta b", "PRN1 y", "PRN10 x", "zeta z"}));
    // Slots 0, 2, 3, 5 and 9 are used: the first gap is 1, and the last used slot is 9 although
    // there are only 5 entries.
    EXPECT_EQ(request.counts.firstFreeSlot, 1);
    EXPECT_EQ(request.counts.lastUsedSlot, 9);
    EXPECT_EQ(request.counts.usedSlots, 5);
}

}  // namespace
