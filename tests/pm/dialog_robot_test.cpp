// SPDX-License-Identifier: Apache-2.0
// Dialogs from templates as a user meets them: the focus, Tab and Shift+Tab,
// Enter and Esc, closing, the modal owner, help, and reading a field.
#include "dialog_test_support.h"
#include "pm/core.h"
#include "support/message_record.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <cstring>

namespace {

namespace robot = pm::robot;

constexpr USHORT kTabDialog = 500;
constexpr USHORT kNeverShownDialog = 501;
constexpr USHORT kSnapshotDialog = 502;
constexpr USHORT kFilledDialog = 503;
constexpr USHORT kFirst = 40, kSecond = 41, kApply = 42;
// Ids need to be unique just within one dialog: kName, kOption and kHelp are used in two of the
// templates.
constexpr USHORT kName = 10, kDisabledField = 11, kOption = 12, kHiddenButton = 13, kHelp = 14;
constexpr USHORT kList = 15;
constexpr USHORT kMainMenu = 1, kFileMenu = 100, kOpenItem = 101;

const pm::ResourceModule& Resources() {
    static const pm::ResourceModule module = [] {
        pm::ResourceModule m;
        m.menus.push_back(pm::MenuTemplate{kMainMenu,
                                           {{kFileMenu,
                                             "~File",
                                             static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU),
                                             0,
                                             {{kOpenItem, "~Open...", MIS_TEXT, 0, {}}}}}});
        // The order of the controls is the Tab order that the tests expect. The disabled field and
        // the hidden button carry WS_TABSTOP like the rest, so it is their state, and not a
        // missing style, that makes Tab pass them over.
        m.dialogs.push_back(pm::DialogTemplate{
            kTabDialog,
            "Tab order",
            FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
            0,
            0,
            200,
            100,
            {
                {WC_STATIC, 20, "Name", WS_VISIBLE | SS_TEXT, 5, 82, 40, 8},
                {WC_ENTRYFIELD, kDisabledField, "", WS_VISIBLE | WS_TABSTOP | WS_DISABLED | ES_MARGIN, 50, 82, 100, 10},
                {WC_ENTRYFIELD, kName, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 50, 66, 100, 10},
                {WC_STATIC, 21, "Options", WS_VISIBLE | SS_TEXT, 5, 50, 40, 8},
                {WC_BUTTON, kOption, "Option", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 50, 48, 80, 10},
                {WC_BUTTON, kHiddenButton, "Hidden", WS_TABSTOP | BS_PUSHBUTTON, 50, 30, 50, 14},
                {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 5, 50, 14},
                {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 5, 50, 14},
                {WC_BUTTON, kHelp, "Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP, 130, 5, 50, 14},
            }});
        // DismissAtOnceProc ends this dialog during WM_INITDLG; its title serves no test as
        // something to wait for.
        m.dialogs.push_back(
            pm::DialogTemplate{kNeverShownDialog,
                               "Never shown",
                               FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                               0,
                               0,
                               100,
                               40,
                               {{WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 25, 5, 50, 14}}});
        // The list box starts empty, because a template holds no list items; SnapshotDlgProc fills
        // it while the dialog opens.
        m.dialogs.push_back(pm::DialogTemplate{
            kSnapshotDialog,
            "Every control",
            FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
            0,
            0,
            220,
            130,
            {
                {WC_STATIC, 30, "Printer's name", WS_VISIBLE | SS_TEXT | DT_LEFT, 8, 112, 80, 8},
                {WC_ENTRYFIELD, kName, "PRN1", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 90, 112, 120, 9},
                {WC_STATIC, 31, "Options", WS_VISIBLE | SS_GROUPBOX, 6, 74, 100, 32},
                {WC_BUTTON, kOption, "~Unix format", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 12, 82, 88, 10},
                {WC_STATIC, 32, "Existing printers", WS_VISIBLE | SS_TEXT | DT_LEFT, 114, 96, 100, 8},
                {WC_LISTBOX, kList, "", WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL, 114, 30, 100, 64},
                {WC_BUTTON, DID_OK, "Select", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 8, 6, 48, 14},
                {WC_BUTTON, DID_CANCEL, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 6, 48, 14},
                {WC_BUTTON, kHelp, "Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP, 112, 6, 48, 14},
            }});
        // Fields that open holding text, their labels with mnemonics.
        constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
        // The first field holds a single blank, so that selecting its whole text gives (0, 1) and
        // typing must replace the blank. The labels stand directly before their fields, because a
        // label's mnemonic passes the focus to the control after it. N, S and A are distinct, so a
        // chord has one target.
        m.dialogs.push_back(pm::DialogTemplate{
            kFilledDialog,
            "Filled fields",
            FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
            0,
            0,
            200,
            70,
            {
                {WC_STATIC, 43, "~Name", kLabel, 5, 52, 40, 10},
                {WC_ENTRYFIELD, kFirst, " ", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 50, 52, 140, 10},
                {WC_STATIC, 44, "~Second", kLabel, 5, 36, 40, 10},
                {WC_ENTRYFIELD, kSecond, "second text", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 50, 36, 140, 10},
                {WC_BUTTON, DID_OK, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 10, 5, 50, 14},
                {WC_BUTTON, kApply, "~Apply", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 70, 5, 50, 14},
            }});
        return m;
    }();
    return module;
}

// Global because a window procedure has no link to the test that started it. Several tests compare
// the complete list of commands, so they count on finding just their own messages here.
testsupport::MessageRecord dialogLog;

// A dialog procedure that leaves everything to the dialog manager and notes
// what it saw.
MRESULT RecordingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The message is noted before it is passed on, so the one that ends the dialog is in the log
    // too. Messages outside this list are handled the same way but leave no trace.
    if (msg == WM_COMMAND || msg == WM_CLOSE || msg == WM_INITDLG || msg == WM_ACTIVATE || msg == WM_PAINT) {
        dialogLog.Add(hwnd, msg, mp1, mp2);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Runs the dialog modally over an owner window; the dismiss value lands in
// `result` when WinDlgBox returns.
std::unique_ptr<pmtest::ProgramThread> RunDialog(USHORT id, std::atomic<ULONG>& result, PFNWP proc = RecordingDlgProc,
                                                 std::atomic<HWND>* owner = nullptr) {
    // The id, the procedure and the owner pointer are copied into the program, but `result` is
    // held by reference. It and the variable behind `owner` must outlive the program, which is why
    // tests declare them before the returned thread object.
    return pmtest::StartProgram(&Resources(), [=, &result](HAB hab) {
        HWND ownerWindow = pmtest::CreateOwner(hab);
        // Stored before WinDlgBox blocks, so a test that has seen the dialog can read the owner's
        // handle.
        if (owner) *owner = ownerWindow;
        result = WinDlgBox(HWND_DESKTOP, ownerWindow, proc, 0, id, nullptr);
    });
}

TEST(DialogRobot, FocusStartsOnTheFirstEnabledTabStopAndTabFollowsTheTemplate) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kTabDialog, result);
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    auto item = [&](USHORT id) { return WinWindowFromID(dialog, id); };

    // The label and the disabled field before it are passed over.
    EXPECT_EQ(robot::Focus(), item(kName));
    // Forward: the check box, the buttons (not the hidden one), then round.
    for (USHORT expected : {kOption, DID_OK, DID_CANCEL, kHelp, kName}) {
        // Five stops can take the focus, so five Tabs starting from the name field end on it
        // again.
        robot::Key(VK_TAB);
        EXPECT_EQ(robot::Focus(), item(expected)) << "Tab to " << expected;
    }
    // Backward, both ways the keyboard reports Shift+Tab.
    robot::Key(VK_TAB, KC_SHIFT);
    EXPECT_EQ(robot::Focus(), item(kHelp));
    robot::Key(VK_BACKTAB, KC_SHIFT);
    EXPECT_EQ(robot::Focus(), item(DID_CANCEL));
    robot::Key(VK_BACKTAB);
    EXPECT_EQ(robot::Focus(), item(DID_OK));
    // The program may put the focus on a disabled field (after Retry); Tab
    // goes on from there.
    WinSetFocus(HWND_DESKTOP, item(kDisabledField));
    EXPECT_EQ(robot::Focus(), item(kDisabledField));
    robot::Key(VK_TAB);
    EXPECT_EQ(robot::Focus(), item(kName));

    // Esc lets WinDlgBox return; with the dialog still open, Join would have nothing to wait for
    // but a user who never acts.
    robot::Key(VK_ESC);
    program->Join();
    EXPECT_EQ(result, DID_CANCEL);
}

// The selection of an entry field: (start, end).
std::pair<USHORT, USHORT> SelectionOf(HWND field) {
    // The answer packs the start into the low half and the end into the high half. Equal values
    // mean a bare cursor with nothing selected.
    MRESULT sel = WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr);
    return {SHORT1FROMMR(sel), SHORT2FROMMR(sel)};
}

// The dialog manager selects the whole text of an entry field it gives the
// focus to, so that what the user types replaces it; a click puts the
// cursor where it falls and selects nothing.
TEST(DialogRobot, AFieldThatGetsTheFocusFromTheDialogManagerHasItsTextSelected) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kFilledDialog, result);
    HWND dialog = robot::WaitForWindow("Filled fields");
    ASSERT_NE(dialog, 0u);
    HWND first = WinWindowFromID(dialog, kFirst);
    HWND second = WinWindowFromID(dialog, kSecond);
    EXPECT_TRUE(robot::SavePng(dialog, VANTREL_BIN_DIR "/../tests/dialog_filled_fields.png"));

    // The focus the dialog opens with.
    EXPECT_EQ(robot::Focus(), first);
    // The template's single blank is selected from 0 to 1. The text typed next replaces it, so no
    // blank is left in front of "mine.ini".
    EXPECT_EQ(SelectionOf(first), std::make_pair(USHORT{0}, USHORT{1}));
    robot::Type("mine.ini");
    EXPECT_EQ(robot::ItemText(dialog, kFirst), "mine.ini");
    // `before` is the text that must be found selected once `act` has moved the focus, and `typed`
    // is what must be left after typing over it.
    struct Step {
        const char* how;
        std::function<void()> act;
        HWND field;
        USHORT id;
        const char* before;
        const char* typed;
    };
    // The steps depend on their order, since `before` is what the template or earlier typing left
    // in that field: "mine.ini" was typed above, and "other" comes from the first step. The focus
    // changes field at every step, so each arrival is a new one.
    const Step steps[] = {
        {"Tab", [] { robot::Key(VK_TAB); }, second, kSecond, "second text", "other"},
        {"Shift+Tab", [] { robot::Key(VK_TAB, KC_SHIFT); }, first, kFirst, "mine.ini", "ours.ini"},
        {"the mnemonic of its label", [] { robot::Chord('s', KC_ALT); }, second, kSecond, "other", "third"},
        {"the mnemonic in capitals", [] { robot::Chord('N', KC_ALT | KC_SHIFT); }, first, kFirst, "ours.ini", "a"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(robot::Focus(), step.field) << step.how;
        // The selection must run from 0 to the length of the text: (0, 11) for "second text". The
        // texts are plain ASCII, so bytes and characters count the same.
        EXPECT_EQ(SelectionOf(step.field), std::make_pair(USHORT{0}, static_cast<USHORT>(std::strlen(step.before))))
            << step.how;
        robot::Type(step.typed);
        EXPECT_EQ(robot::ItemText(dialog, step.id), step.typed) << step.how;
    }

    // A click after the end of the text: the cursor goes there and typing adds to it.
    RECTL rect{};
    WinQueryWindowRect(second, &rect);
    // Four pixels from the right edge is well past the five letters of "third", so the cursor
    // lands at offset 5. Had the text been selected as it is after Tab, the "!" would have
    // replaced it.
    robot::ClickAt(second, rect.xRight - 4, rect.yTop / 2);
    EXPECT_EQ(robot::Focus(), second);
    EXPECT_EQ(SelectionOf(second), std::make_pair(USHORT{5}, USHORT{5}));
    robot::Type("!");
    EXPECT_EQ(robot::ItemText(dialog, kSecond), "third!");

    // A button's mnemonic presses it.
    robot::Chord('a', KC_ALT);
    program->Join();
    // The dialog procedure leaves WM_COMMAND to the dialog manager, which dismisses the dialog
    // with the id of the pressed button, here kApply.
    EXPECT_EQ(result, kApply);
}

// One key press in the Tab order dialog, and the command id that it must produce.
struct KeyCase {
    const char* name;
    int tabsFirst;  // Tab presses before the key
    USHORT key;
    USHORT expected;
};
// GoogleTest finds this overload by argument lookup and prints the case's name; otherwise a
// failure would show the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state; it exists to give the tests their parameter type.
class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, EndTheDialogWithTheCommandTheyGive) {
    const KeyCase& c = GetParam();
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kTabDialog, result);
    ASSERT_NE(robot::WaitForWindow("Tab order"), 0u);
    // The text goes to the name field, where the focus starts, so the Tabs below are counted from
    // there.
    robot::Type("PRN1");
    // From the name field one Tab reaches the check box, and three reach Cancel by way of the
    // check box and OK.
    for (int i = 0; i < c.tabsFirst; ++i) robot::Key(VK_TAB);
    robot::Key(c.key);
    program->Join();
    EXPECT_EQ(result, c.expected);
    // The result alone wouldn't show a command that arrived twice; the log must hold exactly one.
    EXPECT_EQ(dialogLog.Commands(), std::vector<USHORT>{c.expected});
}

// The case names become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Keys, DialogKeys,
                         ::testing::Values(KeyCase{"EnterInAFieldPressesTheDefaultButton", 0, VK_NEWLINE, DID_OK},
                                           KeyCase{"EnterOnACheckBoxPressesTheDefaultButton", 1, VK_NEWLINE, DID_OK},
                                           KeyCase{"EnterOnAnotherPushButtonPressesThatButton", 3, VK_NEWLINE,
                                                   DID_CANCEL},
                                           KeyCase{"EscGivesCancel", 0, VK_ESC, DID_CANCEL}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// `close` is a plain function pointer, so the lambdas below can't capture anything and get the
// dialog as an argument.
struct CloseCase {
    const char* name;
    void (*close)(HWND dialog);
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class DialogClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(DialogClose, EndsTheDialogAsCancel) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kTabDialog, result);
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    GetParam().close(dialog);
    program->Join();
    EXPECT_EQ(result, DID_CANCEL);
    // The order matters: WM_CLOSE comes first, and the default handling turns it into the Cancel
    // command. The check after this one makes sure that this happens once.
    EXPECT_TRUE(
        testsupport::HasSubsequence(dialogLog.All(), {{.msg = WM_CLOSE}, {.msg = WM_COMMAND, .mp1 = DID_CANCEL}}));
    EXPECT_EQ(dialogLog.Commands(), std::vector<USHORT>{DID_CANCEL});
}

INSTANTIATE_TEST_SUITE_P(Ways, DialogClose,
                         ::testing::Values(CloseCase{"AltF4", [](HWND) { robot::Key(VK_F4, KC_ALT); }},
                                           CloseCase{"SystemMenuBoxDoubleClick",
                                                     [](HWND dialog) {
                                                         robot::DoubleClick(WinWindowFromID(dialog, FID_SYSMENU));
                                                     }},
                                           CloseCase{"SystemMenuClose",
                                                     [](HWND dialog) {
                                                         robot::Click(WinWindowFromID(dialog, FID_SYSMENU));
                                                         // The click leaves the menu open, so the plain
                                                         // letter, without Alt, picks Close by its mnemonic.
                                                         robot::Chord('c', 0);
                                                     }},
                                           CloseCase{"AltSpaceThenClose",
                                                     [](HWND) {
                                                         // Alt+Space opens the system menu from the keyboard,
                                                         // so this way needs no window handle.
                                                         robot::Key(VK_SPACE, KC_ALT);
                                                         robot::Chord('c', 0);
                                                     }}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// The pull-down of the dialog's system menu box, while it is shown.
HWND SystemMenuShown(HWND dialog) {
    // Zeroed, so that a query that fills in nothing reads as no submenu and the function returns
    // 0.
    MENUITEM box{};
    WinSendMsg(WinWindowFromID(dialog, FID_SYSMENU), MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&box));
    // The submenu's window can exist while it is hidden, so its handle alone doesn't show that the
    // menu is open.
    return box.hwndSubMenu && robot::IsVisible(box.hwndSubMenu) ? box.hwndSubMenu : 0;
}

// The lower left corner of the dialog; y grows upwards, so a move down the screen makes it
// smaller.
POINTL Position(HWND dialog) {
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    return {swp.x, swp.y};
}

// One click on the system menu box opens the menu and loses nothing: the
// dialog stays, and leaving the menu gives the focus and the text back.
TEST(DialogRobot, AClickOnTheSystemMenuBoxOpensItsMenuOfMoveAndClose) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kTabDialog, result);
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    HWND name = WinWindowFromID(dialog, kName);
    // Gives the field some text, so that the end of the test can tell whether it came through the
    // menu unharmed.
    robot::Type("PRN1");
    robot::Click(WinWindowFromID(dialog, FID_SYSMENU));
    HWND pulldown = SystemMenuShown(dialog);
    ASSERT_NE(pulldown, 0u);
    std::vector<USHORT> items;
    const auto count = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(pulldown, MM_QUERYITEMCOUNT, nullptr, nullptr)));
    for (SHORT i = 0; i < count; ++i) {
        // Entries with the id 0 are left out of the list, so that it holds just the commands a
        // user can pick.
        const USHORT id = SHORT1FROMMR(WinSendMsg(pulldown, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), nullptr));
        if (id != 0) items.push_back(id);
    }
    EXPECT_EQ(items, (std::vector<USHORT>{SC_MOVE, SC_CLOSE}));
    robot::Key(VK_ESC);
    robot::Key(VK_ESC);  // the first closes the pull-down, the second leaves the menu
    EXPECT_EQ(SystemMenuShown(dialog), 0u);
    // The handle is compared, and not just the title, so a dialog that had been closed and opened
    // again would fail.
    EXPECT_EQ(robot::FindWindow("Tab order"), dialog);
    EXPECT_EQ(robot::Focus(), name);
    // The X has to land behind "PRN1". If leaving the menu had selected the field's text, as
    // moving there with Tab does, the X would have replaced it.
    robot::Type("X");
    EXPECT_EQ(robot::ItemText(dialog, kName), "PRN1X");
    robot::Key(VK_ESC);
    program->Join();
    EXPECT_EQ(result, DID_CANCEL);
    // Checked after the final Esc, so it also shows that Esc in the dialog gives the Cancel
    // command without a WM_CLOSE.
    EXPECT_TRUE(dialogLog.Of(WM_CLOSE).empty());
}

TEST(DialogRobot, TheTitleBarDragsTheDialogAndMoveTakesTheArrowKeys) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kTabDialog, result);
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    SWP swp{};
    WinQueryWindowPos(dialog, &swp);
    const POINTL start = Position(dialog);
    const LONG titleY = swp.cy - 10;  // inside the title bar, below the border
    // The drag goes 40 to the right and 30 down; down is negative, since y counts from the bottom.
    robot::Drag(dialog, swp.cx / 2, titleY, swp.cx / 2 + 40, titleY - 30);
    EXPECT_EQ(Position(dialog).x, start.x + 40);
    EXPECT_EQ(Position(dialog).y, start.y - 30);
    // A drag that starts below the title bar, beside the controls, moves nothing.
    robot::Drag(dialog, swp.cx - 10, swp.cy / 2, swp.cx + 30, swp.cy / 2 - 30);
    // This drag went another 40 to the right, so a dialog that had followed it would now be at
    // start.x + 80.
    EXPECT_EQ(Position(dialog).x, start.x + 40);

    const LONG step = 8;  // pixels at the test's display scale
    robot::Key(VK_SPACE, KC_ALT);
    robot::Chord('m', 0);
    // Two steps left and one up come to 16 pixels less in x and 8 more in y.
    for (USHORT vk : {VK_LEFT, VK_LEFT, VK_UP}) robot::Key(vk);
    EXPECT_EQ(Position(dialog).x, start.x + 40 - 2 * step);
    EXPECT_EQ(Position(dialog).y, start.y - 30 + step);
    // Esc goes back to where the move began, not just one step. It is used up by the move, so it
    // doesn't reach the dialog as Cancel.
    robot::Key(VK_ESC);
    EXPECT_EQ(Position(dialog).x, start.x + 40) << "Esc undoes the move";
    EXPECT_EQ(Position(dialog).y, start.y - 30);
    robot::Key(VK_SPACE, KC_ALT);
    robot::Chord('m', 0);
    robot::Key(VK_RIGHT);
    robot::Key(VK_NEWLINE);
    EXPECT_EQ(Position(dialog).x, start.x + 40 + step) << "Enter keeps it";
    EXPECT_EQ(robot::Focus(), WinWindowFromID(dialog, kName)) << "and gives the focus back";
    EXPECT_EQ(robot::FindWindow("Tab order"), dialog) << "neither Enter nor Esc ended the dialog";
    // The move is over, so this Enter reaches the dialog and presses the default button.
    robot::Key(VK_NEWLINE);
    program->Join();
    EXPECT_EQ(result, DID_OK);
}

// Atomic because the program's thread counts and the test's thread reads.
std::atomic<int> menuCommands{0};
MRESULT MenuOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == kOpenItem) {
        ++menuCommands;
        // The quit message ends the loop that runs after the dialog, which lets the program
        // destroy its frame and finish. Without the menu command the program would stay in that
        // loop.
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(DialogRobot, OwnersMenuTakesNoInputWhileTheDialogRuns) {
    std::atomic<ULONG> result{0};
    auto program = pmtest::StartProgram(&Resources(), [&](HAB hab) {
        WinRegisterClass(hab, "MenuOwner", MenuOwnerProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
        HWND client = 0;
        // The window procedure that counts commands belongs to the client, while the menu sits on
        // the frame around it.
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "MenuOwner", "Main", 0, 0, kMainMenu, &client);
        // The creation flags don't include FCF_SHELLPOSITION, so the frame gets its place and size
        // here; the robot needs a menu bar it can click.
        WinSetWindowPos(frame, HWND_TOP, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE);
        // The client is passed as the owner, so the test also shows that making the dialog modal
        // reaches the frame's menu and not just the window named here.
        result = WinDlgBox(HWND_DESKTOP, client, RecordingDlgProc, 0, kTabDialog, nullptr);
        pmtest::RunMessageLoop(hab);  // until the menu command
        WinDestroyWindow(frame);
    });
    ASSERT_NE(robot::WaitForWindow("Tab order"), 0u);
    HWND frame = robot::WaitForWindow("Main");
    ASSERT_NE(frame, 0u);
    EXPECT_FALSE(robot::ClickMenuItem(frame, kOpenItem)) << "the menu opened under a modal dialog";
    EXPECT_EQ(menuCommands, 0);

    robot::Key(VK_ESC);
    // The second click must wait until the dialog is gone. The same item then works, which proves
    // that the first refusal came from the dialog and not from a missing item.
    ASSERT_TRUE(robot::WaitForWindowGone("Tab order"));
    EXPECT_TRUE(robot::ClickMenuItem(frame, kOpenItem));
    program->Join();
    EXPECT_EQ(result, DID_CANCEL);
    EXPECT_EQ(menuCommands, 1);
}

// Ends the dialog before it has been shown. The value 7 is neither DID_OK nor DID_CANCEL nor the 0
// the result starts with, so it can have come from nowhere but this call.
MRESULT DismissAtOnceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        WinDismissDlg(hwnd, 7);
        return MRFROMLONG(FALSE);
    }
    return RecordingDlgProc(hwnd, msg, mp1, mp2);
}

TEST(DialogRobot, DialogDismissedWhileItOpensIsNeverShown) {
    std::atomic<ULONG> result{0};
    auto program = pmtest::StartProgram(&Resources(), [&](HAB hab) {
        HWND owner = pmtest::CreateOwner(hab);
        result = WinDlgBox(HWND_DESKTOP, owner, DismissAtOnceProc, 0, kNeverShownDialog, nullptr);
    });
    // No user acts: WinDlgBox comes back on its own.
    program->Join();
    EXPECT_EQ(result, 7u);
    // The titles must be exactly the owner's, so a dialog left on the screen would fail here; the
    // next check catches one that was shown for a moment and went away.
    EXPECT_EQ(robot::TitlesShown(), std::vector<std::string>{"Owner"});
    EXPECT_FALSE(dialogLog.Saw(WM_ACTIVATE)) << "the dialog was activated, so it was shown";
}

TEST(DialogRobot, OwnerTakesNoInputWhileTheDialogRuns) {
    std::atomic<ULONG> result{0};
    std::atomic<HWND> owner{0};
    auto program = RunDialog(kTabDialog, result, RecordingDlgProc, &owner);
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(robot::IsEnabled(owner));
    // A dismissal aimed at a window that isn't a dialog must be refused, and the check below shows
    // that it doesn't hide that window either.
    EXPECT_FALSE(WinDismissDlg(owner, 1)) << "the owner is no dialog";
    EXPECT_TRUE(robot::IsVisible(owner));
    // The click is aimed at the disabled owner. It must neither be counted there nor take the
    // focus from the dialog, or the x would be lost.
    robot::Click(owner);
    robot::Type("x");  // the focus is in the dialog; nothing goes to the owner
    EXPECT_EQ(pmtest::ownerClicks, 0);
    EXPECT_EQ(pmtest::ownerKeys, 0);
    EXPECT_EQ(robot::ItemText(dialog, kName), "x");

    robot::Key(VK_ESC);
    ASSERT_TRUE(robot::WaitForWindowGone("Tab order"));
    // The owner is itself again, active and with its focus back.
    ASSERT_TRUE(robot::WaitUntil([&] { return robot::IsEnabled(owner); }));
    // The active window and the focus are separate states, and both have to come back to the
    // owner.
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner.load());
    EXPECT_EQ(robot::Focus(), owner.load());
    program->Join();
}

// The hook is a plain function, so what it records is kept in globals; they are atomic because the
// test reads them from another thread.
std::atomic<int> helpRequests{0};
std::atomic<HWND> helpFor{0};
bool RecordHelpKey(HWND hwnd) {
    ++helpRequests;
    helpFor = hwnd;
    return true;
}

TEST(DialogRobot, F1AndTheHelpButtonAskTheHelpManagerForTheDialog) {
    std::atomic<ULONG> result{0};
    auto program = pmtest::StartProgram(&Resources(), [&](HAB hab) {
        // The help manager stands aside for a recorder of what it is asked.
        pm::Hooks().helpKey = RecordHelpKey;
        // The hook is replaced before the owner and the dialog exist, so no help request can get
        // past the recorder.
        HWND owner = pmtest::CreateOwner(hab);
        result = WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, 0, kTabDialog, nullptr);
    });
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    robot::Key(VK_F1);
    EXPECT_EQ(helpRequests, 1);
    // The request names the dialog itself, although the focus was in the name field when F1 was
    // pressed.
    EXPECT_EQ(helpFor, dialog);
    // The button has the style BS_HELP, so pressing it asks for help and sends no WM_COMMAND; the
    // count goes from 1 to 2.
    robot::Click(WinWindowFromID(dialog, kHelp));
    EXPECT_EQ(helpRequests, 2);
    EXPECT_EQ(helpFor, dialog);
    // Help is no command: the dialog is still open.
    EXPECT_TRUE(dialogLog.Commands().empty());
    robot::Key(VK_ESC);
    program->Join();
    EXPECT_EQ(result, DID_CANCEL);
}

// What the dialog read from its name field with buffers of several sizes when
// its OK button was pressed.
struct ReadCase {
    LONG buffer;
    std::string text;
};
// For a text of six bytes: 1 has room for the nul alone, 5 cuts inside the two-byte character, 6
// ends right behind it, and 100 holds everything.
const std::array<LONG, 4> kBuffers{1, 5, 6, 100};
std::mutex readMutex;
std::vector<ReadCase> reads;

MRESULT ReadingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The field is read before the message is passed on, while the dialog still runs; the default
    // handling then ends it with DID_OK.
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
        std::lock_guard lock(readMutex);
        for (LONG size : kBuffers) {
            // The buffer is filled with a visible character, so a nul found in it later must have
            // been written by the call.
            std::vector<char> buffer(static_cast<size_t>(size), '#');
            LONG n = WinQueryDlgItemText(hwnd, kName, size, buffer.data());
            reads.push_back({size, std::string(buffer.data(), static_cast<size_t>(n))});
            // The returned length leaves out the nul, so this index is where it must stand: with
            // the buffer of 5, n is 3 and the nul is at 3.
            EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
        }
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST(DialogRobot, QueryDlgItemTextCutsToTheBufferLessItsNul) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kTabDialog, result, ReadingDlgProc);
    ASSERT_NE(robot::WaitForWindow("Tab order"), 0u);
    // "Caf" and the two bytes of "é", then more: a cut between the two bytes
    // leaves the whole character out.
    robot::Type("Caf\xC3\xA9s");
    robot::Key(VK_NEWLINE);
    program->Join();
    ASSERT_EQ(result, DID_OK);
    std::lock_guard lock(readMutex);
    // Stops the test before the indexes below if the procedure didn't read once for each buffer
    // size; they follow the order of kBuffers.
    ASSERT_EQ(reads.size(), kBuffers.size());
    EXPECT_EQ(reads[0].text, "");
    EXPECT_EQ(reads[1].text, "Caf");          // 4 bytes of room: "Caf" and half a character
    EXPECT_EQ(reads[2].text, "Caf\xC3\xA9");  // 5 bytes of room
    EXPECT_EQ(reads[3].text, "Caf\xC3\xA9s");
}

// Deliberately out of alphabetical order, so that the list shows whether inserting sorts.
const char* const kPrinters[] = {"PRN2 Colour printer by the stairs", "PRN1 Laser printer on the second floor",
                                 "PLOT Plotter in the basement"};

MRESULT SnapshotDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        for (const char* printer : kPrinters) {
            WinSendDlgItemMsg(hwnd, kList, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_SORTASCENDING)),
                              MPFROMP(printer));
        }
        // The index counts in the sorted list and not in kPrinters, so it has to come after the
        // insertions; entry 1 is the PRN1 line.
        WinSendDlgItemMsg(hwnd, kList, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        WinSendDlgItemMsg(hwnd, kOption, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// A picture to look at: a dialog with a control of every kind.
TEST(DialogRobot, SnapshotOfADialogWithEveryControl) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kSnapshotDialog, result, SnapshotDlgProc);
    HWND dialog = robot::WaitForWindow("Every control");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(robot::ListItems(WinWindowFromID(dialog, kList)),
              (std::vector<std::string>{"PLOT Plotter in the basement", "PRN1 Laser printer on the second floor",
                                        "PRN2 Colour printer by the stairs"}));
    const std::string path = VANTREL_BIN_DIR "/../tests/dialog_snapshot.png";
    // A picture left by an earlier run would satisfy the size check below, so it is removed first.
    // It is no error if there is none.
    std::filesystem::remove(path);
    EXPECT_TRUE(robot::SavePng(dialog, path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    robot::Key(VK_ESC);
    program->Join();
    EXPECT_EQ(result, DID_CANCEL);
}

MRESULT LimitingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        // The limit has to be in place before the text is set: "Printer42" has nine characters,
        // and the first six, "Printe", must remain.
        WinSendDlgItemMsg(hwnd, kName, EM_SETTEXTLIMIT, MPFROMSHORT(6), nullptr);
        WinSetDlgItemText(hwnd, kName, "Printer42");
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST(DialogRobot, SetDlgItemTextKeepsToTheFieldsLimit) {
    std::atomic<ULONG> result{0};
    auto program = RunDialog(kTabDialog, result, LimitingDlgProc);
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(robot::ItemText(dialog, kName), "Printe");
    robot::Key(VK_ESC);
    program->Join();
}

TEST(DialogRobot, QuitThatArrivesWhileTheDialogRunsWaitsForItsEnd) {
    std::atomic<ULONG> result{0};
    std::atomic<HWND> owner{0};
    std::atomic<bool> quitAfterwards{false};
    auto program = pmtest::StartProgram(&Resources(), [&](HAB hab) {
        // Assigned before the dialog starts, so the test can post to the owner as soon as it sees
        // the dialog.
        owner = pmtest::CreateOwner(hab);
        result = WinDlgBox(HWND_DESKTOP, owner, RecordingDlgProc, 0, kTabDialog, nullptr);
        QMSG qmsg{};
        // WinPeekMsg doesn't wait, so the quit message must already be back in the queue when
        // WinDlgBox returns. The message is looked at just when one was found.
        quitAfterwards = WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE) && qmsg.msg == WM_QUIT;
    });
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    // The owner and the dialog belong to the same thread and share its queue, so the dialog's own
    // loop meets this message.
    WinPostMsg(owner, WM_QUIT, nullptr, nullptr);
    // Once the program is idle, the quit message has had its chance to end the dialog, so finding
    // the dialog still visible means something.
    ASSERT_TRUE(robot::WaitIdle());
    EXPECT_TRUE(robot::IsVisible(dialog)) << "the dialog goes on";
    robot::Key(VK_ESC);
    program->Join();
    EXPECT_EQ(result, DID_CANCEL);
    EXPECT_TRUE(quitAfterwards);
}

TEST(DialogRobot, DestroyingTheDialogFromAnotherThreadEndsIt) {
    // Starts as DID_ERROR, so that the 0 expected at the end must have been written by WinDlgBox
    // and can't be the initial value.
    std::atomic<ULONG> result{DID_ERROR};
    std::atomic<HWND> owner{0};
    auto program = RunDialog(kTabDialog, result, RecordingDlgProc, &owner);
    HWND dialog = robot::WaitForWindow("Tab order");
    ASSERT_NE(dialog, 0u);
    // Called on the test's thread, not the one that is blocked in WinDlgBox. That call has to
    // notice that its window is gone and return, or Join would never come back.
    EXPECT_TRUE(WinDestroyWindow(dialog));
    program->Join();
    EXPECT_EQ(result, 0u) << "a dialog that was never dismissed has no result";
    EXPECT_TRUE(robot::IsEnabled(owner));
}

TEST(DialogRobot, LoadedDialogIsModalOnlyWhileProcessed) {
    std::atomic<ULONG> result{0};
    std::atomic<HWND> owner{0};
    std::atomic<bool> ownerEnabledWhenLoaded{false};
    auto program = pmtest::StartProgram(&Resources(), [&](HAB hab) {
        owner = pmtest::CreateOwner(hab);
        HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, RecordingDlgProc, 0, kTabDialog, nullptr);
        // Taken between loading and processing: the dialog is already visible, but its owner must
        // still be enabled. The test checks this after Join, because by the time it sees the
        // dialog the modal part may have begun.
        ownerEnabledWhenLoaded = WinIsWindowVisible(dialog) && WinIsWindowEnabled(owner);
        // From here until the dialog is dismissed the owner is disabled; the call returns the
        // dismiss value, as WinDlgBox does.
        result = WinProcessDlg(dialog);
        // Dismissing a dialog made by WinLoadDlg ends its processing but leaves the window in
        // existence, so the program destroys it itself.
        WinDestroyWindow(dialog);
    });
    ASSERT_NE(robot::WaitForWindow("Tab order"), 0u);
    EXPECT_FALSE(robot::IsEnabled(owner));
    robot::Key(VK_ESC);
    program->Join();
    EXPECT_TRUE(ownerEnabledWhenLoaded);
    EXPECT_EQ(result, DID_CANCEL);
    EXPECT_TRUE(robot::IsEnabled(owner));
}

}  // namespace
