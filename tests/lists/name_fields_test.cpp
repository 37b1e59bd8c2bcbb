// SPDX-License-Identifier: Apache-2.0
// The name fields of the printer and server dialogs as a user meets them: a
// printer's field takes a queue name ("lp-1.x", "raw_queue"), a server's a
// host name or address with a port ("127.0.0.1:5515", "[::1]:515"), and each
// refuses the rest with the error beep, whether it is typed, pasted or
// picked from the list.
#include "list_dialog_test_support.h"

#include "pm/driver.h"

namespace {

using namespace listtest;

using NameFields = ListDialogTest;

constexpr USHORT NO_KEY = 0;

// The dialogs whose fields the cases use: each kind of field in two of its
// four dialogs, so that the kind follows the dialog, not the one dialog.
struct NameDialog {
    USHORT item;
    const char* title;
    USHORT nameField;
};
constexpr NameDialog ADD_PRINTER = {IDM_ADDPRINTER, "Add remote printer", IDE_ADD_NAME};
constexpr NameDialog SELECT_PRINTER = {IDM_SELECTPRINTER, "Select remote printer", IDE_SELECT_NAME};
constexpr NameDialog ADD_SERVER = {IDM_ADDSERVER, "Add  server", IDE_ADD_NAME};
constexpr NameDialog CHANGE_SERVER = {IDM_CHANGESERVER, "Change server", IDE_CHANGE_NAME};

void Expect(bool holds, const std::string& what) {
    if (!holds) UserFailed(__FILE__, __LINE__, what);
}

// A table for each dialog that needs entries to open.
void FillTables() {
    Fill(Printers(), {{0, "PRN1 first"}});
    Fill(Servers(), {{0, "HOST1 first"}});
}

struct TypedCase {
    NameDialog dialog;
    const char* typed;
    const char* shown;
    int beeps;
};

TEST_F(NameFields, EachKindOfFieldTakesItsOwnCharactersWhenTyped) {
    const TypedCase cases[] = {
        // Printers: queue names as LPD servers name them.
        {ADD_PRINTER, "lp-1.x", "lp-1.x", 0},
        {ADD_PRINTER, "raw_queue", "raw_queue", 0},
        {SELECT_PRINTER, "PRN.A9", "PRN.A9", 0},
        // What only a server's name holds, and what neither holds.
        {ADD_PRINTER, "a:b[c]d%e", "abcde", 4},
        {SELECT_PRINTER, "a b+c@d/e", "abcde", 4},
        {ADD_PRINTER, "q\xC3\xA9", "q", 2},  // é: two bytes outside ASCII
        // Servers: host names, IPv4 and IPv6 addresses, ports, a zone.
        {ADD_SERVER, "127.0.0.1:5515", "127.0.0.1:5515", 0},
        {CHANGE_SERVER, "print-1.example.org", "print-1.example.org", 0},
        {ADD_SERVER, "[::1]:515", "[::1]:515", 0},
        {CHANGE_SERVER, "[fe80::1%eth0]:515", "[fe80::1%eth0]:515", 0},
        {ADD_SERVER, "a_b c+d/e", "abcde", 4},
        {CHANGE_SERVER, "h\xC3\xA9", "h", 2},
    };
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        FillTables();
        for (const TypedCase& c : cases) {
            HWND dialog = Open(frame, c.dialog.item, c.dialog.title);
            int beeps = robot::ErrorBeeps();
            robot::Type(c.typed);
            std::string shown = robot::ItemText(dialog, c.dialog.nameField);
            Expect(shown == c.shown, std::string(c.dialog.title) + ": typed " + c.typed + ", shows " + shown);
            Expect(robot::ErrorBeeps() - beeps == c.beeps, std::string(c.dialog.title) + ": typed " + c.typed +
                                                               ", beeps " +
                                                               std::to_string(robot::ErrorBeeps() - beeps));
            robot::Key(VK_ESC);
            USER_EXPECT(robot::WaitForWindowGone(c.dialog.title));
        }
        Exit(frame);
    });
}

struct PastedCase {
    NameDialog dialog;
    const char* typedFirst;  // typed before the paste, at the start of the field
    std::string clipboard;
    USHORT shiftInsert;  // NO_KEY: Ctrl+V
    const char* shown;
    int errorBeeps;
    int warningBeeps;  // the text limit reached
};

TEST_F(NameFields, APasteIsTakenWithoutTheWhiteSpaceAroundItOrRefusedWhole) {
    const PastedCase cases[] = {
        {ADD_PRINTER, "", "  lp-1.x\r\n", NO_KEY, "lp-1.x", 0, 0},
        {SELECT_PRINTER, "", "\traw_queue\t\nsecond line", VK_INSERT, "raw_queue", 0, 0},
        {ADD_PRINTER, "lp", "-1.x", NO_KEY, "lp-1.x", 0, 0},
        {ADD_PRINTER, "lp", "1 2", NO_KEY, "lp", 1, 0},         // a blank inside
        {SELECT_PRINTER, "", "host:515", VK_INSERT, "", 1, 0},  // a server's name
        {ADD_PRINTER, "", "raw\tqueue", NO_KEY, "", 1, 0},      // a control character inside
        {ADD_PRINTER, "", "q\xC3\xA9", NO_KEY, "", 1, 0},       // é
        {ADD_PRINTER, "", "   \r\n", NO_KEY, "", 1, 0},         // nothing but white space
        {ADD_PRINTER, "", std::string(30, 'q'), NO_KEY, "qqqqqqqqqqqqqqqqqqqqqqqq", 0, 1},
        {ADD_SERVER, "", " 127.0.0.1:5515 \n", VK_INSERT, "127.0.0.1:5515", 0, 0},
        {CHANGE_SERVER, "", "[::1]:515", NO_KEY, "[::1]:515", 0, 0},
        {ADD_SERVER, "", "raw_queue", NO_KEY, "", 1, 0},  // a queue's name
        {CHANGE_SERVER, "host", std::string("a\x01", 2), NO_KEY, "host", 1, 0},
    };
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        FillTables();
        for (const PastedCase& c : cases) {
            HWND dialog = Open(frame, c.dialog.item, c.dialog.title);
            robot::Type(c.typedFirst);
            pm::Driver()->SetClipboard(c.clipboard);
            int errorBeeps = robot::ErrorBeeps();
            int allBeeps = robot::Beeps();
            if (c.shiftInsert) {
                robot::Key(VK_INSERT, KC_SHIFT);
            } else {
                robot::Chord('v', KC_CTRL);
            }
            std::string shown = robot::ItemText(dialog, c.dialog.nameField);
            const std::string what = std::string(c.dialog.title) + ": pasted \"" + c.clipboard + "\"";
            Expect(shown == c.shown, what + ", shows " + shown);
            int errors = robot::ErrorBeeps() - errorBeeps;
            Expect(errors == c.errorBeeps, what + ", error beeps " + std::to_string(errors));
            Expect(robot::Beeps() - allBeeps - errors == c.warningBeeps, what + ", other beeps");
            robot::Key(VK_ESC);
            USER_EXPECT(robot::WaitForWindowGone(c.dialog.title));
        }
        Exit(frame);
    });
}

struct PickedCase {
    NameDialog dialog;
    const char* item;
    const char* name;
    bool refused;
};

// A picked item's name reaches the field without being typed; leaving the
// field then beeps and brings the focus back for what could not be typed.
TEST_F(NameFields, APickedNameIsHeldToTheFieldsRuleWhenTheFieldIsLeft) {
    const PickedCase cases[] = {
        {ADD_PRINTER, "lp-1.x queue", "lp-1.x", false},
        {ADD_PRINTER, "raw_queue raw", "raw_queue", false},
        {SELECT_PRINTER, "PRN.A dotted", "PRN.A", false},
        {ADD_PRINTER, "host:515 colon", "host:515", true},
        {SELECT_PRINTER, "PRN@1 at sign", "PRN@1", true},
        {ADD_PRINTER, "q\xC3\xA9 accent", "q\xC3\xA9", true},
        {ADD_SERVER, "127.0.0.1:5515 IPv4", "127.0.0.1:5515", false},
        {CHANGE_SERVER, "[::1]:515 IPv6", "[::1]:515", false},
        {ADD_SERVER, "print-1.example.org named", "print-1.example.org", false},
        {ADD_SERVER, "raw_queue underscore", "raw_queue", true},
        {CHANGE_SERVER, "PRN@1 at sign", "PRN@1", true},
    };
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        // As a hand-written configuration file may hold them.
        Entries entries;
        for (const PickedCase& c : cases) entries.emplace_back(static_cast<int>(entries.size()), c.item);
        Fill(Printers(), entries);
        Fill(Servers(), entries);
        for (const PickedCase& c : cases) {
            HWND dialog = Open(frame, c.dialog.item, c.dialog.title);
            PickItem(dialog, c.item);
            robot::Click(Control(dialog, c.dialog.nameField));
            int beeps = robot::ErrorBeeps();
            robot::Key(VK_TAB);
            robot::WaitIdle();
            const std::string what = std::string(c.dialog.title) + ": picked " + c.item;
            Expect(robot::ErrorBeeps() - beeps == (c.refused ? 1 : 0), what + ", beeps");
            Expect(HasFocus(dialog, c.dialog.nameField) == c.refused, what + ", focus");
            Expect(robot::ItemText(dialog, c.dialog.nameField) == c.name, what + ", text changed");
            robot::Key(VK_ESC);
            USER_EXPECT(robot::WaitForWindowGone(c.dialog.title));
        }
        Exit(frame);
    });
}

}  // namespace
