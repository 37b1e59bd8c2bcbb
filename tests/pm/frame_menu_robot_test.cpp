// SPDX-License-Identifier: Apache-2.0
// A standard window with a menu, as its user meets it: items chosen with the
// mouse and the keyboard, check marks and disabled items changed from other
// threads, the system keys, the system menu and the frame's buttons.
#include "pm/core.h"
#include "pm/driver.h"
#include "pm/robot/robot.h"
#include "pm/pm.h"
#include "pm/resource.h"
#include "pm/theme.h"
#include "pm_test_support.h"
#include "support/message_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

namespace robot = pm::robot;

constexpr const char* kTitle = "Frame test";
// Title bar, system menu, menu, sizing border, min/max buttons, shell position, icon.
constexpr ULONG kMainWindowFlags = 0x443F;

// Each id appears once in the whole menu tree, because MM_QUERYITEM and MM_SETITEMATTR are mostly
// sent with TRUE and then find an item by id alone at any depth. Id 0 is left to the separators.
enum : USHORT {
    kFile = 100,
    kNew = 101,
    kOpen = 102,
    kLocked = 103,
    kOptions = 200,
    kPrinter = 210,
    kSelectPrinter = 211,
    kAddPrinter = 212,
    kNoMessages = 220,
    kUnixFormat = 230,
    kHelp = 300,
    kAbout = 301,
};

pm::MenuItemTemplate Item(USHORT id, const char* text, USHORT style = MIS_TEXT, USHORT attribute = 0) {
    return {id, text, style, attribute, {}};
}
pm::MenuItemTemplate Separator() { return {0, "", MIS_SEPARATOR, MIA_DISABLED, {}}; }
// The items come by value and are moved into the template. The cast is needed because `|` yields
// an int, which a braced initialiser will not narrow to USHORT.
pm::MenuItemTemplate Submenu(USHORT id, const char* text, std::vector<pm::MenuItemTemplate> items) {
    return {id, text, static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU), 0, std::move(items)};
}

// Built on first use and kept until the process ends, so the pointer handed to UseProgramResources
// stays valid for a program thread however late it reads it.
const pm::ResourceModule& Resources() {
    static const pm::ResourceModule module = [] {
        pm::ResourceModule m;
        // Menu 1 is the one that the resource id argument 1 of WinCreateStdWindow asks for; a
        // module without it makes the creation fail.
        m.menus.push_back(pm::MenuTemplate{
            1,
            {
                Submenu(kFile, "~File",
                        {Item(kNew, "~New"), Item(kOpen, "~Open..."), Separator(),
                         Item(kLocked, "~Locked", MIS_TEXT, MIA_DISABLED), Separator(),
                         Item(SC_CLOSE, "~Close window", static_cast<USHORT>(MIS_TEXT | MIS_SYSCOMMAND))}),
                Submenu(
                    kOptions, "~Options",
                    {Submenu(kPrinter, "~Printer",
                             {Item(kSelectPrinter, "~Select printer..."), Item(kAddPrinter, "~Add printer...")}),
                     Item(kNoMessages, "~No lpr messages", MIS_TEXT, MIA_CHECKED), Item(kUnixFormat, "~Unix format")}),
                Submenu(kHelp, "~Help", {Item(kAbout, "~About...")}),
            }});
        // Two by two pixels, hence four values, under the same id 1 as the menu because the frame
        // is given a single resource id for both.
        m.icons.push_back(pm::IconResource{1, 2, 2, {0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF0000FF}});
        return m;
    }();
    return module;
}

// What the client was told, written on the program's thread, read on the test's.
testsupport::MessageRecord clientLog;
// ClientProc reads this in WM_CREATE. Whoever sets it has to clear it again after the one creation
// it is meant for, or every later test window is refused too.
std::atomic<bool> clientRefusesCreation{false};
// Handles of the frame and its menus as the client saw them in its WM_CREATE.
std::atomic<HWND> frameAtCreate{0}, barAtCreate{0}, fileMenuAtCreate{0}, printerMenuAtCreate{0};

// Finds the pull-down behind item `id` at any depth below `menu`. The result is 0 both when there
// is no such item and when the item opens no submenu. A pointer to a local is enough since
// WinSendMsg returns only after the menu has answered.
HWND SubmenuOf(HWND menu, USHORT id) {
    MENUITEM item{};
    return WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item)) ? item.hwndSubMenu : 0;
}

// Notes the menu handles at creation and logs the messages the tests ask about. Logged messages
// still go on to WinDefWindowProc, whose answer to WM_CLOSE is to post the WM_QUIT that ends the
// program's loop.
MRESULT ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE: {
            // The client is created after the frame's controls, so the bar and its pull-downs can
            // already be looked up here. FailedCreationReturnsZeroAndLeavesNothing relies on that
            // order to learn handles it could not get later.
            HWND frame = WinQueryWindow(hwnd, QW_PARENT);
            HWND bar = WinWindowFromID(frame, FID_MENU);
            frameAtCreate = frame;
            barAtCreate = bar;
            fileMenuAtCreate = SubmenuOf(bar, kFile);
            printerMenuAtCreate = SubmenuOf(bar, kPrinter);
            // A nonzero answer to WM_CREATE stops the creation of the window.
            return MRFROMLONG(clientRefusesCreation ? TRUE : FALSE);
        }
        case WM_COMMAND:
        case WM_HELP:
        case WM_CLOSE:
        case WM_USER:
            clientLog.Add(hwnd, msg, mp1, mp2);
            break;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The program: one standard window with the test menu, run until it closes.
void RunProgram(ULONG flags, std::atomic<HWND>* created) {
    HAB hab = pmtest::StartHeadless();
    WinRegisterClass(hab, "FrameTestClient", ClientProc, CS_SIZEREDRAW, 0);
    HWND client = 0;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FrameTestClient", kTitle, 0, 0, 1, &client);
    // Stored before the loop starts, since the loop does not return until the window has been
    // closed.
    if (created) *created = frame;
    // Without a frame nothing could ever close the program, so entering the loop would leave the
    // thread, and the test joining it, waiting for good.
    if (frame) pmtest::RunMessageLoop(hab);
    WinDestroyWindow(frame);
}

// Runs the program on its own thread and drives it from the test's thread. The three handles are
// looked up once and stay good until the program closes; a test that closes the window itself must
// not count on them afterwards.
class FrameMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the thread starts, because the frame loads its menu and icon while it
        // is being created.
        pm::UseProgramResources(&Resources());
        program_ = std::make_unique<pmtest::ProgramThread>([] { RunProgram(kMainWindowFlags, nullptr); });
        frame = robot::WaitForWindow(kTitle);
        ASSERT_NE(frame, 0u);
        bar = WinWindowFromID(frame, FID_MENU);
        client = WinWindowFromID(frame, FID_CLIENT);
        ASSERT_NE(bar, 0u);
        ASSERT_NE(client, 0u);
    }
    void TearDown() override {
        // The close tests have already ended the program, so the frame may be gone by now. The
        // message is posted before the thread object is released, as the program's loop runs until
        // it is told to close.
        if (frame && WinIsWindow(0, frame)) WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);
        program_.reset();
    }
    void Press(USHORT vk, USHORT modifiers = 0) { robot::Key(vk, modifiers); }
    // Covers the bar's three pull-downs and the Printer cascade, hidden or not. The system menu's
    // pull-down is not among them, so tests that open that one check it separately.
    bool AnyPulldownShown() {
        for (HWND menu :
             {SubmenuOf(bar, kFile), SubmenuOf(bar, kOptions), SubmenuOf(bar, kPrinter), SubmenuOf(bar, kHelp)}) {
            if (robot::IsVisible(menu)) return true;
        }
        return false;
    }
    USHORT Attributes(USHORT id) { return robot::MenuItemAttributes(frame, id); }

    HWND frame = 0, bar = 0, client = 0;

private:
    std::unique_ptr<pmtest::ProgramThread> program_;
};

TEST_F(FrameMenuTest, ClickingAnItemOfACascadeSendsItsCommandToTheClient) {
    ASSERT_TRUE(robot::ClickMenuItem(frame, kAddPrinter));
    // The command reaches the client through the program's queue, so the log is read only after
    // that thread has come to rest.
    robot::WaitIdle();
    auto commands = clientLog.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].mp1, kAddPrinter);
    EXPECT_EQ(commands[0].mp2, MAKEULONG(CMDSRC_MENU, FALSE));
    EXPECT_FALSE(AnyPulldownShown());
    EXPECT_EQ(robot::Focus(), client) << "the focus goes back where it was";

    // Again through a menu of the bar directly, and on the second bar item.
    ASSERT_TRUE(robot::ClickMenuItem(frame, kNoMessages));
    ASSERT_TRUE(robot::ClickMenuItem(frame, kOpen));
    // The log is not emptied between clicks, which is why the first command still stands at the
    // head of the list.
    EXPECT_EQ(clientLog.Commands(), (std::vector<USHORT>{kAddPrinter, kNoMessages, kOpen}));
}

TEST_F(FrameMenuTest, DisabledItemsAndSeparatorsDoNothing) {
    // The result tells that the item could be clicked, not that it did anything: it is true for a
    // disabled item as well.
    ASSERT_TRUE(robot::ClickMenuItem(frame, kLocked));
    HWND fileMenu = SubmenuOf(bar, kFile);
    EXPECT_TRUE(robot::IsVisible(fileMenu)) << "a disabled item leaves the menu open";
    RECTL separator{};
    // Separators carry id 0, and FALSE keeps the search inside this one pull-down.
    ASSERT_TRUE(WinSendMsg(fileMenu, MM_QUERYITEMRECT, MPFROM2SHORT(0, FALSE), MPFROMP(&separator)));
    robot::ClickAt(fileMenu, (separator.xLeft + separator.xRight) / 2, (separator.yBottom + separator.yTop) / 2);
    EXPECT_TRUE(robot::IsVisible(fileMenu));
    EXPECT_TRUE(clientLog.Commands().empty());

    // A disabled pull-down item is re-enabled by the program and then works.
    WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kLocked, TRUE), MPFROM2SHORT(MIA_DISABLED, 0));
    // Mask MIA_DISABLED with value 0 has just cleared that single bit. The pull-down is still open
    // from the clicks above, and this time the same item sends its command and closes it.
    ASSERT_TRUE(robot::ClickMenuItem(frame, kLocked));
    EXPECT_EQ(clientLog.Commands(), std::vector<USHORT>{kLocked});
    EXPECT_FALSE(AnyPulldownShown());
}

TEST_F(FrameMenuTest, ClickingOutsideOrEscapeClosesTheMenusStepByStep) {
    robot::Click(bar);  // somewhere on the bar, away from items
    // Printer opens a cascade instead of sending a command, so this one call leaves two menus
    // open: Options and, beside it, Printer.
    ASSERT_TRUE(robot::ClickMenuItem(frame, kPrinter));
    HWND options = SubmenuOf(bar, kOptions), printer = SubmenuOf(bar, kPrinter);
    ASSERT_TRUE(robot::IsVisible(options));
    ASSERT_TRUE(robot::IsVisible(printer));
    EXPECT_EQ(robot::Focus(), bar) << "the menu holds the focus while it is open";
    // TRUE asks for the selection in the deepest open menu that has one. The answer is Printer
    // inside Options, not Options on the bar; nothing in the cascade is selected yet.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYSELITEMID, MPFROM2SHORT(0, TRUE), nullptr)), kPrinter);

    // Each Esc takes back one level: first the cascade, then the Options pull-down, and the third
    // leaves the bar and returns the focus to the client.
    Press(VK_ESC);
    EXPECT_FALSE(robot::IsVisible(printer));
    EXPECT_TRUE(robot::IsVisible(options));
    Press(VK_ESC);
    EXPECT_FALSE(robot::IsVisible(options));
    EXPECT_EQ(robot::Focus(), bar) << "still on the bar";
    Press(VK_ESC);
    EXPECT_EQ(robot::Focus(), client);

    ASSERT_TRUE(robot::ClickMenuItem(frame, kFile));
    ASSERT_TRUE(robot::IsVisible(SubmenuOf(bar, kFile)));
    // Unlike Esc, a click outside closes everything at once and ends the menu in one step.
    robot::Click(client);
    EXPECT_FALSE(AnyPulldownShown());
    EXPECT_EQ(robot::Focus(), client);
    EXPECT_TRUE(clientLog.Commands().empty());
}

// `value` may hold bits outside `mask`; these must have no effect. The result is the old word with
// the masked bits replaced, (old & ~mask) | (value & mask).
struct AttributeCase {
    USHORT id;
    USHORT mask;
    USHORT value;
    USHORT expected;  // the whole attribute word afterwards
};

TEST_F(FrameMenuTest, AttributesChangeOnlyInTheirMaskFromOtherThreads) {
    // Each row names a different item, so the expected words follow from the template alone. For
    // kLocked the old word is MIA_DISABLED; the mask lets only MIA_CHECKED through from 0xFFFF,
    // which leaves both bits set.
    const AttributeCase cases[] = {
        {kNoMessages, MIA_CHECKED, 0, 0},                                       // check mark off
        {kLocked, MIA_CHECKED, 0xFFFF, MIA_DISABLED | MIA_CHECKED},             // disabled stays
        {kUnixFormat, MIA_DISABLED, MIA_DISABLED | MIA_CHECKED, MIA_DISABLED},  // no check mark comes with it
        {kAddPrinter, MIA_CHECKED, MIA_CHECKED, MIA_CHECKED},                   // in a cascade
        {kOptions, MIA_DISABLED, MIA_DISABLED, MIA_DISABLED},                   // an item of the bar itself
    };
    // A worker thread, as a print worker disables Print.
    std::thread worker([&] {
        for (const AttributeCase& c : cases) {
            // This thread has no message queue of its own, yet its sent messages must be answered.
            // A true result means that the item was found.
            EXPECT_TRUE(WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROM2SHORT(c.mask, c.value)));
        }
    });
    // Joining first makes sure that all five changes are in place before the first one is read
    // back.
    worker.join();
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.id);
        // The mask also limits what is read. 0xFFFF gives the whole word, while the next query
        // gives the check bit alone, so kLocked must not show MIA_DISABLED there.
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROMSHORT(0xFFFF))),
                  c.expected);
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(c.id, TRUE), MPFROMSHORT(MIA_CHECKED))),
                  c.expected & MIA_CHECKED);
        MENUITEM item{};
        ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(c.id, TRUE), MPFROMP(&item)));
        EXPECT_EQ(item.id, c.id);
        EXPECT_EQ(item.afAttribute, c.expected);
        EXPECT_EQ(Attributes(c.id), c.expected);
    }

    // Toggling a check mark as the program does: read, invert, write through the mask.
    for (bool expectChecked : {true, false, true}) {
        MENUITEM item{};
        ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kNoMessages, TRUE), MPFROMP(&item)));
        // Inverting flips all sixteen bits. The mask MIA_CHECKED in the next message keeps the
        // other fifteen from being written, or the item would end up disabled as well.
        auto inverted = static_cast<USHORT>(~item.afAttribute);
        WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kNoMessages, TRUE), MPFROM2SHORT(MIA_CHECKED, inverted));
        EXPECT_EQ(Attributes(kNoMessages), expectChecked ? MIA_CHECKED : 0);
    }

    // Without searching submenus only the bar's own items are found.
    MENUITEM item{};
    EXPECT_FALSE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kAddPrinter, FALSE), MPFROMP(&item)));
    EXPECT_FALSE(WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(kAddPrinter, FALSE), MPFROM2SHORT(MIA_CHECKED, 0)));
    // The refused MM_SETITEMATTR would have cleared this bit, so finding it still set shows that a
    // failed call changes nothing. Id 999 below belongs to no item, so even the deep search fails.
    EXPECT_EQ(Attributes(kAddPrinter), MIA_CHECKED);
    EXPECT_FALSE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(999, TRUE), MPFROMP(&item)));
    EXPECT_FALSE(WinSendMsg(bar, MM_SETITEMATTR, MPFROM2SHORT(999, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));

    // A disabled item of the bar opens nothing.
    EXPECT_TRUE(robot::ClickMenuItem(frame, kOptions));
    // Options was disabled by the last row of the table above.
    EXPECT_FALSE(AnyPulldownShown());
}

TEST_F(FrameMenuTest, TheMenuDescribesItsItems) {
    // Only the bar's own items count: File, Options and Help. Positions start at 0, so 1 is
    // Options and 3 is already past the end.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMCOUNT, nullptr, nullptr)), 3u);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(1), nullptr)), kOptions);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_ITEMIDFROMPOSITION, MPFROMSHORT(3), nullptr)),
              static_cast<USHORT>(MIT_ERROR));
    MENUITEM item{};
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kUnixFormat, TRUE), MPFROMP(&item)));
    // The position is counted within the item's own menu: Printer is 0, the lpr item 1 and Unix
    // format 2.
    EXPECT_EQ(item.iPosition, 2);
    EXPECT_EQ(item.afStyle, MIS_TEXT);
    EXPECT_EQ(item.hwndSubMenu, 0u);
    ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEM, MPFROM2SHORT(kPrinter, TRUE), MPFROMP(&item)));
    EXPECT_TRUE(item.afStyle & MIS_SUBMENU);
    ASSERT_NE(item.hwndSubMenu, 0u);
    // A pull-down is a child of the desktop, so the frame does not clip it. What ties it to the
    // menu it opens from is its owner.
    EXPECT_EQ(WinQueryWindow(item.hwndSubMenu, QW_PARENT), HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindow(item.hwndSubMenu, QW_OWNER), SubmenuOf(bar, kOptions));
    EXPECT_FALSE(robot::IsVisible(item.hwndSubMenu)) << "hidden until pulled down";
    char text[8];
    // The second short is the buffer's size. "~Printer" has eight characters and the buffer eight
    // bytes, so seven characters and the NUL fit, and the length returned leaves out the NUL.
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kPrinter, sizeof text), MPFROMP(text))), 7u);
    EXPECT_STREQ(text, "~Printe") << "cut to the buffer less its NUL";
}

// Each of these ways to close asks the client, which ends the program.
enum class CloseWay { PostedToFrame, AltF4, SystemMenu, SystemCommandItem };

// The names are indexed by the enum's value and must keep its order. They also become the suffixes
// of the test names, so they may hold only letters, digits and underscores and must differ from
// each other.
void PrintTo(CloseWay way, std::ostream* os) {
    const char* names[] = {"PostedToFrame", "AltF4", "SystemMenu", "SystemCommandItem"};
    *os << names[static_cast<int>(way)];
}

class CloseTest : public FrameMenuTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(CloseTest, CloseReachesTheClientOnce) {
    switch (GetParam()) {
        case CloseWay::PostedToFrame:
            WinPostMsg(frame, WM_CLOSE, nullptr, nullptr);
            break;
        case CloseWay::AltF4:
            Press(VK_F4, KC_ALT);
            break;
        case CloseWay::SystemMenu: {
            HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
            ASSERT_NE(sysmenu, 0u);
            robot::Click(sysmenu);
            // The system menu box is itself a menu with one item, SC_SYSMENU, whose submenu is the
            // pull-down.
            HWND pulldown = SubmenuOf(sysmenu, SC_SYSMENU);
            ASSERT_TRUE(robot::IsVisible(pulldown));
            RECTL close{};
            // ClickMenuItem is given the frame in other tests; here the pull-down is asked
            // directly for the item's rectangle, and the click goes to its middle.
            ASSERT_TRUE(WinSendMsg(pulldown, MM_QUERYITEMRECT, MPFROM2SHORT(SC_CLOSE, FALSE), MPFROMP(&close)));
            robot::ClickAt(pulldown, (close.xLeft + close.xRight) / 2, (close.yBottom + close.yTop) / 2);
            break;
        }
        case CloseWay::SystemCommandItem:
            // This item of the File menu has the style MIS_SYSCOMMAND, so choosing it sends a
            // system command to the frame and no WM_COMMAND to the client.
            ASSERT_TRUE(robot::ClickMenuItem(frame, SC_CLOSE));
            break;
    }
    // RunProgram destroys the frame only after its loop has ended, so once the window is gone the
    // client has dealt with the close and the log is complete.
    EXPECT_TRUE(robot::WaitForWindowGone(kTitle));
    EXPECT_EQ(clientLog.Of(WM_CLOSE).size(), 1u);
    EXPECT_TRUE(clientLog.Commands().empty()) << "system commands are no WM_COMMAND";
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseTest,
                         ::testing::Values(CloseWay::PostedToFrame, CloseWay::AltF4, CloseWay::SystemMenu,
                                           CloseWay::SystemCommandItem),
                         [](const ::testing::TestParamInfo<CloseWay>& info) {
                             return ::testing::PrintToString(info.param);
                         });

TEST_F(FrameMenuTest, FrameHandsTheProgramsOwnMessagesToTheClient) {
    WinPostMsg(frame, WM_USER, MPFROMLONG(0x1234), nullptr);
    // Neither message is meant for the frame itself. Both are posted to the frame's handle and
    // must turn up at the client with their parameters unchanged.
    WinPostMsg(frame, WM_COMMAND, MPFROMSHORT(kAbout), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    robot::WaitIdle();
    ASSERT_EQ(clientLog.Of(WM_USER).size(), 1u);
    EXPECT_EQ(clientLog.Of(WM_USER)[0].mp1, 0x1234u);
    EXPECT_EQ(clientLog.Commands(), std::vector<USHORT>{kAbout});
}

TEST_F(FrameMenuTest, F1AsksForHelpInTheFocusWindow) {
    Press(VK_F1);
    auto help = clientLog.Of(WM_HELP);
    ASSERT_EQ(help.size(), 1u);
    // The client has the focus in a new window, so it is the one that gets WM_HELP, and F1 must
    // not arrive as a command too.
    EXPECT_EQ(help[0].hwnd, client);
    EXPECT_TRUE(clientLog.Commands().empty());
}

// Keys pressed one after another; a letter is typed, with `modifiers`.
struct Stroke {
    // Used only when `letter` is 0; otherwise the letter is typed and this key is ignored.
    USHORT vk = 0;
    char letter = 0;
    USHORT modifiers = 0;
};

// `name` becomes part of the test's name, so it must be unique and free of spaces. An empty
// `commands` means that the client must receive none at all.
struct KeyboardCase {
    const char* name;
    std::vector<Stroke> strokes;
    std::vector<USHORT> commands;  // what the client receives
};

void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

class KeyboardTest : public FrameMenuTest, public ::testing::WithParamInterface<KeyboardCase> {};

TEST_P(KeyboardTest, KeysChooseItems) {
    for (const Stroke& s : GetParam().strokes) {
        if (s.letter) {
            robot::Chord(s.letter, s.modifiers);
        } else {
            Press(s.vk, s.modifiers);
        }
    }
    robot::WaitIdle();
    EXPECT_EQ(clientLog.Commands(), GetParam().commands);
    // Every sequence has to end with its menus closed, either by choosing an item or by leaving
    // the menu with the keys given.
    EXPECT_FALSE(AnyPulldownShown());
}

const Stroke kF10{VK_F10}, kEnter{VK_NEWLINE}, kDown{VK_DOWN}, kUp{VK_UP}, kLeft{VK_LEFT}, kRight{VK_RIGHT},
    kEsc{VK_ESC}, kAlt{VK_ALT};
Stroke Letter(char c, USHORT modifiers = 0) { return Stroke{0, c, modifiers}; }

// F10 enters the bar at File, and opening a pull-down highlights its first item. In
// RightIntoACascade, Right moves to Options, Down opens it on Printer, Right opens the cascade on
// Select printer, Down reaches Add printer and Enter chooses it. In DisabledItemDoesNothing the
// letter moves the highlight to Locked; had it stayed on New, the Enter after it would send kNew.
// The two Esc then close the pull-down and leave the bar. In F10AgainLeaves the last Enter no
// longer meets a menu.
INSTANTIATE_TEST_SUITE_P(
    Menus, KeyboardTest,
    ::testing::Values(KeyboardCase{"EnterOpensThenDownAndEnterChoose", {kF10, kEnter, kDown, kEnter}, {kOpen}},
                      KeyboardCase{"RightIntoACascade", {kF10, kRight, kDown, kRight, kDown, kEnter}, {kAddPrinter}},
                      KeyboardCase{"DownPastTheCascade", {kF10, kRight, kDown, kDown, kEnter}, {kNoMessages}},
                      KeyboardCase{"LeftGoesRoundTheBar", {kF10, kLeft, kDown, kEnter}, {kAbout}},
                      KeyboardCase{"UpGoesRoundTheItems", {kF10, kRight, kDown, kUp, kEnter}, {kUnixFormat}},
                      KeyboardCase{"LeftMovesToThePreviousPulldown", {kF10, kDown, kLeft, kEnter}, {kAbout}},
                      KeyboardCase{"RightMovesToTheNextPulldown", {kF10, kDown, kRight, kDown, kEnter}, {kNoMessages}},
                      KeyboardCase{
                          "LeftLeavesACascade", {kF10, kRight, kDown, kRight, kLeft, kDown, kEnter}, {kNoMessages}},
                      KeyboardCase{"Mnemonics", {kF10, Letter('o'), Letter('p'), Letter('a')}, {kAddPrinter}},
                      KeyboardCase{"AltLetterOpensTheBarItem", {Letter('f', KC_ALT), Letter('n')}, {kNew}},
                      KeyboardCase{"AltAloneEntersTheBar", {kAlt, kEnter, Letter('o')}, {kOpen}},
                      KeyboardCase{"DisabledItemDoesNothing", {kF10, Letter('f'), Letter('l'), kEnter, kEsc, kEsc}, {}},
                      KeyboardCase{"F10AgainLeaves", {kF10, kDown, kF10, kEnter}, {}}),
    [](const ::testing::TestParamInfo<KeyboardCase>& info) { return std::string(info.param.name); });

TEST_F(FrameMenuTest, MaximiseRestoreAndMinimise) {
    SWP normal{};
    WinQueryWindowPos(frame, &normal);
    RECTL clientBefore{};
    WinQueryWindowRect(client, &clientBefore);
    HWND buttons = WinWindowFromID(frame, FID_MINMAX);
    ASSERT_NE(buttons, 0u);
    // The minimise and maximise buttons form a menu control whose item ids are the system
    // commands. The ASSERT leaves only this lambda, so on failure the test itself carries on.
    auto clickButton = [&](USHORT command) {
        RECTL r{};
        ASSERT_TRUE(WinSendMsg(buttons, MM_QUERYITEMRECT, MPFROM2SHORT(command, FALSE), MPFROMP(&r)));
        robot::ClickAt(buttons, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    };

    clickButton(SC_MAXIMIZE);
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x, 0);
    EXPECT_EQ(swp.y, 0);
    EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_EQ(swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
    RECTL clientNow{};
    WinQueryWindowRect(client, &clientNow);
    // The borders, title bar and menu bar keep their size, so the client must gain exactly what
    // the frame gains in each direction.
    EXPECT_EQ(clientNow.xRight - clientBefore.xRight, swp.cx - normal.cx) << "the client grows with the frame";
    EXPECT_EQ(clientNow.yTop - clientBefore.yTop, swp.cy - normal.cy);

    clickButton(SC_RESTORE);  // the maximise button became a restore button
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}),
              (std::vector<LONG>{normal.x, normal.y, normal.cx, normal.cy}));

    clickButton(SC_MINIMIZE);
    if (pm::Driver()->CanMinimize()) {
        // Iconified by the display, or out of sight where the display has no icons.
        EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
        // Restoring goes through a posted system command, because a window that is out of sight
        // has no button to click.
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        robot::WaitIdle();
        EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
    } else {
        // Real windows with no window manager to bring it back: the button does nothing.
        EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
    }
    EXPECT_TRUE(robot::IsVisible(frame));
    EXPECT_EQ(robot::Focus(), client);

    // A double click on the title bar maximises, another restores.
    HWND title = WinWindowFromID(frame, FID_TITLEBAR);
    robot::DoubleClick(title);
    EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
    // The title bar has moved and grown with the frame; the click goes by the window's handle and
    // so finds its new place.
    robot::DoubleClick(WinWindowFromID(frame, FID_TITLEBAR));
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.cx, normal.cx);
}

TEST_F(FrameMenuTest, DraggingTheTitleMovesAndTheBorderSizes) {
    SWP before{};
    WinQueryWindowPos(frame, &before);
    HWND title = WinWindowFromID(frame, FID_TITLEBAR);
    robot::Drag(title, 20, 5, 60, -25);
    SWP after{};
    WinQueryWindowPos(frame, &after);
    // The pointer goes from (20, 5) to (60, -25), that is 40 to the right and 30 down. Window
    // coordinates grow upwards, so moving down lowers y.
    EXPECT_EQ(after.x - before.x, 40);
    EXPECT_EQ(after.y - before.y, -30);
    EXPECT_EQ(after.cx, before.cx);

    // The lower right corner: wider and taller, the top edge stays.
    robot::Drag(frame, after.cx - 1, 1, after.cx + 49, -29);
    SWP sized{};
    WinQueryWindowPos(frame, &sized);
    // The pointer went from (cx - 1, 1) to (cx + 49, -29): 50 to the right and 30 down. The height
    // grows by the same 30 that y drops, which keeps y + cy, the top edge, where it was.
    EXPECT_EQ(sized.cx, after.cx + 50);
    EXPECT_EQ(sized.cy, after.cy + 30);
    EXPECT_EQ(sized.y + sized.cy, after.y + after.cy);
    RECTL clientRect{};
    WinQueryWindowRect(client, &clientRect);
    RECTL expected{0, 0, sized.cx, sized.cy};
    // TRUE turns a frame rectangle into that of its client. The result is in frame coordinates
    // while the client's own rectangle starts at 0, so only widths and heights are compared.
    WinCalcFrameRect(frame, &expected, TRUE);
    EXPECT_EQ(clientRect.xRight, expected.xRight - expected.xLeft) << "the client fills what the controls leave";
    EXPECT_EQ(clientRect.yTop, expected.yTop - expected.yBottom);
}

TEST_F(FrameMenuTest, TheTitleIsTheFramesTextAndShowsActivation) {
    HWND title = WinWindowFromID(frame, FID_TITLEBAR);
    EXPECT_EQ(robot::Text(title), kTitle);
    EXPECT_TRUE(WinSendMsg(title, TBM_QUERYHILITE, nullptr, nullptr)) << "the new window is active";
    WinSetWindowText(frame, "Renamed");
    robot::WaitIdle();
    EXPECT_EQ(robot::FindWindow("Renamed"), frame);
    EXPECT_EQ(robot::Text(title), "Renamed");
}

TEST_F(FrameMenuTest, TheSystemPlacesTheWindowOnTheScreen) {
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    EXPECT_GE(swp.x, 0);
    EXPECT_GE(swp.y, 0);
    EXPECT_LE(swp.x + swp.cx, screenCx);
    EXPECT_LE(swp.y + swp.cy, screenCy);
    // About six tenths of the screen, give or take one tenth. For a screen 1024 wide that is 614
    // with a tolerance of 102, so any width from 512 to 716 passes.
    EXPECT_NEAR(swp.cx, screenCx * 6 / 10, screenCx / 10);
    EXPECT_NEAR(swp.cy, screenCy * 6 / 10, screenCy / 10);
}

TEST(FrameCreation, FailedCreationReturnsZeroAndLeavesNothing) {
    pm::UseProgramResources(&Resources());
    // Each variable starts with the opposite of what is expected, 1 where 0 must come back and 0
    // where a handle must, so a value that was never written fails the test.
    std::atomic<HWND> refused{1}, afterRefusal{0}, whenFailed{1}, afterFailure{0};
    std::atomic<HWND> clientOut{1};
    // No lock or atomic is needed: the program's thread fills it, and the test touches it again
    // only after Join.
    std::vector<HWND> leftBehind;  // what the refused window had made
    pmtest::ProgramThread program([&] {
        HAB hab = pmtest::StartHeadless();
        WinRegisterClass(hab, "FrameTestClient", ClientProc, CS_SIZEREDRAW, 0);
        ULONG flags = kMainWindowFlags;
        HWND client = 1;
        robot::FailNextWindowCreations(1);
        whenFailed = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FrameTestClient", kTitle, 0, 0, 1, &client);
        // Copied at once because the next creation writes `client` again. It started as 1, so the
        // 0 expected later shows that the failed call cleared it.
        clientOut = client;
        afterFailure = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "FrameTestClient", "Second", 0, 0, 1, &client);
        WinDestroyWindow(afterFailure);

        // A client that refuses its creation takes the frame and its menus with it.
        clientRefusesCreation = true;
        refused = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FrameTestClient", kTitle, 0, 0, 1, &client);
        clientRefusesCreation = false;
        // Taken before the next window is created, since its WM_CREATE overwrites all four
        // handles.
        leftBehind = {frameAtCreate, barAtCreate, fileMenuAtCreate, printerMenuAtCreate};
        afterRefusal =
            WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "FrameTestClient", "Third", 0, 0, 1, &client);
        WinDestroyWindow(afterRefusal);
    });
    program.Join();
    EXPECT_EQ(whenFailed, 0u);
    EXPECT_EQ(clientOut, 0u);
    EXPECT_NE(afterFailure, 0u) << "one failure was asked for";
    EXPECT_EQ(refused, 0u);
    EXPECT_NE(afterRefusal, 0u);
    // The third window was created and destroyed normally; adding it puts it through the same
    // check as the remains of the refused one.
    leftBehind.push_back(afterRefusal);
    for (HWND gone : leftBehind) {
        EXPECT_NE(gone, 0u);
        EXPECT_FALSE(WinIsWindow(0, gone)) << gone;
    }
    EXPECT_TRUE(robot::TopLevelWindows().empty());
}

TEST(FrameCreation, MissingMenuFailsTheCreation) {
    // This module lives on the test's stack, so the program's thread must be joined before the
    // test returns. RunProgram skips its loop when no frame was made, so the join does not wait
    // for a close.
    pm::ResourceModule iconOnly;
    iconOnly.icons = Resources().icons;
    pm::UseProgramResources(&iconOnly);
    std::atomic<HWND> created{1};
    pmtest::ProgramThread program([&] { RunProgram(kMainWindowFlags, &created); });
    program.Join();
    EXPECT_EQ(created, 0u);
}

}  // namespace

namespace {

void MoveOnto(HWND menu, USHORT id) {
    RECTL r{};
    // FALSE looks only among the items of `menu` itself, so callers pass the very menu that shows
    // the item. The ASSERT ends this helper, not the calling test.
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r)));
    robot::MoveTo(menu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
}

USHORT Highlighted(HWND menu) {
    // FALSE stops at this menu's own selection; with TRUE an open cascade would answer in its
    // place.
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYSELITEMID, MPFROM2SHORT(0, FALSE), nullptr));
}

TEST_F(FrameMenuTest, ThePointerHighlightsItemsAndSlidesAlongTheBar) {
    ASSERT_TRUE(robot::ClickMenuItem(frame, kFile));
    HWND file = SubmenuOf(bar, kFile), options = SubmenuOf(bar, kOptions), printer = SubmenuOf(bar, kPrinter);
    ASSERT_TRUE(robot::IsVisible(file));

    MoveOnto(file, kOpen);
    EXPECT_EQ(Highlighted(file), kOpen) << "the item under the pointer";
    MoveOnto(bar, kOptions);
    EXPECT_FALSE(robot::IsVisible(file));
    EXPECT_TRUE(robot::IsVisible(options)) << "sliding along the bar switches pull-downs";
    MoveOnto(options, kPrinter);
    EXPECT_TRUE(robot::IsVisible(printer)) << "resting on a cascade opens it";
    EXPECT_TRUE(robot::SavePng(options, VANTREL_BIN_DIR "/../tests/menu_hover.png"));
    MoveOnto(printer, kAddPrinter);
    EXPECT_EQ(Highlighted(printer), kAddPrinter);
    // The pointer and the keyboard share one highlight, so Enter chooses the item the mouse last
    // rested on.
    Press(VK_NEWLINE);
    EXPECT_EQ(clientLog.Commands(), std::vector<USHORT>{kAddPrinter});
    EXPECT_FALSE(AnyPulldownShown());
}

}  // namespace

namespace {

// The system menu's items from top to bottom, with whether each is enabled.
std::vector<std::pair<USHORT, bool>> SystemItems(HWND frame) {
    HWND box = WinWindowFromID(frame, FID_SYSMENU);
    HWND pulldown = SubmenuOf(box, SC_SYSMENU);
    std::vector<std::pair<USHORT, bool>> items;
    const auto count = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(pulldown, MM_QUERYITEMCOUNT, nullptr, nullptr)));
    for (SHORT i = 0; i < count; ++i) {
        // The menu answers these queries while it is hidden, so the list can be read without
        // opening the pull-down and disturbing the focus.
        const USHORT id = SHORT1FROMMR(WinSendMsg(pulldown, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), nullptr));
        if (id == 0) continue;  // the separator
        const USHORT attributes =
            SHORT1FROMMR(WinSendMsg(pulldown, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_DISABLED)));
        items.emplace_back(id, !(attributes & MIA_DISABLED));
    }
    return items;
}

TEST_F(FrameMenuTest, TheSystemMenuOffersWhatTheWindowCanDoNow) {
    using Items = std::vector<std::pair<USHORT, bool>>;
    // Where nothing could bring an iconified window back, Minimize is never offered.
    const bool canMinimize = pm::Driver()->CanMinimize();
    // A window at its normal size has nothing to restore, so the first item is disabled and the
    // highlight must start on the second. Once maximised, the window can be restored but neither
    // moved, sized nor maximised again.
    EXPECT_EQ(SystemItems(frame), (Items{{SC_RESTORE, false},
                                         {SC_MOVE, true},
                                         {SC_SIZE, true},
                                         {SC_MINIMIZE, canMinimize},
                                         {SC_MAXIMIZE, true},
                                         {SC_CLOSE, true}}));
    Press(VK_SPACE, KC_ALT);
    HWND box = WinWindowFromID(frame, FID_SYSMENU);
    EXPECT_EQ(Highlighted(SubmenuOf(box, SC_SYSMENU)), SC_MOVE) << "the first item that can be chosen";
    robot::Chord('x', 0);
    EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
    EXPECT_EQ(SystemItems(frame), (Items{{SC_RESTORE, true},
                                         {SC_MOVE, false},
                                         {SC_SIZE, false},
                                         {SC_MINIMIZE, canMinimize},
                                         {SC_MAXIMIZE, false},
                                         {SC_CLOSE, true}}));
    Press(VK_SPACE, KC_ALT);
    EXPECT_EQ(Highlighted(SubmenuOf(box, SC_SYSMENU)), SC_RESTORE);
    Press(VK_NEWLINE);
    EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
}

TEST_F(FrameMenuTest, MoveAndSizeByTheKeyboard) {
    const LONG step = 8;  // pixels at the test's display scale
    SWP start{};
    WinQueryWindowPos(frame, &start);
    auto position = [&] {
        SWP swp{};
        WinQueryWindowPos(frame, &swp);
        return std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy};
    };

    Press(VK_SPACE, KC_ALT);
    robot::Chord('m', 0);
    for (USHORT vk : {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN}) Press(vk);
    // Three steps right add 24 to x, and one step down takes 8 from y because y grows upwards. The
    // window follows each key at once, before Enter.
    EXPECT_EQ(position(), (std::vector<LONG>{start.x + 3 * step, start.y - step, start.cx, start.cy}));
    Press(VK_NEWLINE);
    EXPECT_EQ(robot::Focus(), client) << "Enter keeps the place and gives the focus back";
    robot::Chord('n', KC_CTRL);  // an ordinary key again reaches the client
    EXPECT_EQ(position(), (std::vector<LONG>{start.x + 3 * step, start.y - step, start.cx, start.cy}));

    Press(VK_SPACE, KC_ALT);
    robot::Chord('s', 0);
    for (USHORT vk : {VK_LEFT, VK_LEFT, VK_UP}) Press(vk);
    // The first arrow in each direction picks the edge that moves. Two steps left take x from
    // start.x + 24 to start.x + 8 and widen the frame by 16; one step up raises the top edge, so
    // cy grows by 8 and y stays.
    EXPECT_EQ(position(), (std::vector<LONG>{start.x + step, start.y - step, start.cx + 2 * step, start.cy + step}))
        << "the left and the top edge moved";
    Press(VK_ESC);
    // Esc goes back to where the sizing began, which is the place the finished move left, not the
    // window's first position.
    EXPECT_EQ(position(), (std::vector<LONG>{start.x + 3 * step, start.y - step, start.cx, start.cy}))
        << "Esc undoes the sizing";
    EXPECT_EQ(robot::Focus(), client);
    EXPECT_TRUE(clientLog.Commands().empty());
}

TEST_F(FrameMenuTest, ADoubleClickOnTheSystemMenuBoxCloses) {
    robot::DoubleClick(WinWindowFromID(frame, FID_SYSMENU));
    // The two clicks of the double click must add up to a single close.
    EXPECT_EQ(clientLog.Of(WM_CLOSE).size(), 1u);
    EXPECT_FALSE(AnyPulldownShown());
}

}  // namespace

namespace {

TEST_F(FrameMenuTest, ACascadeShowsAnArrowThatCanBeRead) {
    ASSERT_TRUE(robot::ClickMenuItem(frame, kOptions));
    HWND options = SubmenuOf(bar, kOptions);
    robot::WaitIdle();
    RECTL item{}, whole{};
    ASSERT_TRUE(WinSendMsg(options, MM_QUERYITEMRECT, MPFROM2SHORT(kPrinter, FALSE), MPFROMP(&item)));
    WinQueryWindowRect(options, &whole);
    pm::gfx::Surface picture;
    {
        std::shared_ptr<pm::Framebuffer> framebuffer;
        {
            pm::LayerLock lock(pm::LayerMutex());
            // The layer's lock is held only while the pointer is copied and is released before the
            // framebuffer's own mutex is taken. The shared_ptr keeps the framebuffer alive in
            // between, even if the window were to go.
            framebuffer = pm::FindWindowLocked(options)->surface;
        }
        std::lock_guard lock(framebuffer->mutex);
        // The pixels are copied under the mutex, so the scan below works on one finished picture
        // and holds no lock.
        picture = framebuffer->surface;
    }
    // The arrow is drawn in the item's text colour, right of its label.
    int arrowPixels = 0, tallest = 0;
    // Scans the square at the item's right end, as wide as the item is high, column by column; the
    // label lies further left.
    for (LONG x = item.xRight - (item.yTop - item.yBottom); x < item.xRight; ++x) {
        int column = 0;
        for (LONG y = item.yBottom; y < item.yTop; ++y) {
            // The surface counts its rows from the top, the window from the bottom: in a menu 60
            // high, y = 0 is row 59.
            const pm::gfx::Rgb c = picture.PixelRgb(x, whole.yTop - 1 - y);
            // The item is drawn in one colour or the other depending on whether it is highlighted,
            // so both count.
            if (c == pm::theme::kWindowText || c == pm::theme::kSelectionText) ++column;
        }
        arrowPixels += column;
        tallest = std::max(tallest, column);
    }
    EXPECT_GE(tallest, 7) << "the arrow's base";
    // A solid triangle with a base of 7 whose columns shrink by two has 7 + 5 + 3 + 1 = 16 pixels,
    // the least that is accepted.
    EXPECT_GE(arrowPixels, 16);
}

}  // namespace
