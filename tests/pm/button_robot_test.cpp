// SPDX-License-Identifier: Apache-2.0
// Buttons as a user meets them: clicks, the space bar, double clicks, the
// plain check box that waits for its owner, the help-style button, disabled.
#include "control_owner.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace pm;
using pmtest::AddControl;
using pmtest::OwnerWindow;

constexpr USHORT kOk = DID_OK;
constexpr USHORT kAdd = 20;
constexpr USHORT kHelp = 30;
constexpr USHORT kPlainBox = 40;
constexpr USHORT kAutoBox = 41;

void Buttons(HAB, HWND owner) {
    AddControl(owner, WC_BUTTON, kOk, "~OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP, 10, 10, 80, 28);
    AddControl(owner, WC_BUTTON, kAdd, "~Add", BS_PUSHBUTTON | WS_TABSTOP, 100, 10, 80, 28);
    AddControl(owner, WC_BUTTON, kHelp, "Help", BS_PUSHBUTTON | BS_HELP, 190, 10, 80, 28);
    AddControl(owner, WC_BUTTON, kPlainBox, "Use UNIX format", BS_CHECKBOX | WS_TABSTOP, 10, 60, 180, 20);
    AddControl(owner, WC_BUTTON, kAutoBox, "Flips itself", BS_AUTOCHECKBOX, 10, 90, 180, 20);
}

USHORT CheckOf(HWND box) { return SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, nullptr, nullptr)); }

TEST(Button, ClickGivesItsCommandToTheOwner) {
    OwnerWindow owner(Buttons);
    robot::Click(owner.Control(kAdd));
    auto commands = owner.log().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOUSHORT(commands[0].mp1), kAdd);
    EXPECT_EQ(commands[0].mp2, MAKEULONG(CMDSRC_PUSHBUTTON, TRUE)) << "from a push button, by the mouse";
    EXPECT_EQ(robot::Focus(), owner.Control(kAdd));

    // Pressed, then let go outside: no click.
    owner.log().Clear();
    robot::Drag(owner.Control(kAdd), 40, 14, 40, 100);
    EXPECT_TRUE(owner.log().Commands().empty());

    // BM_CLICK clicks as if by the keyboard.
    WinSendMsg(owner.Control(kOk), BM_CLICK, nullptr, nullptr);
    robot::WaitIdle();
    commands = owner.log().Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(LOUSHORT(commands[0].mp1), kOk);
    EXPECT_EQ(commands[0].mp2, MAKEULONG(CMDSRC_PUSHBUTTON, FALSE));
}

TEST(Button, SpaceOnTheFocusedButtonClicksOnceAndEnterGoesToTheOwner) {
    OwnerWindow owner(Buttons);
    WinSetFocus(HWND_DESKTOP, owner.Control(kAdd));
    robot::Key(VK_SPACE);
    EXPECT_EQ(owner.log().Commands(), std::vector<USHORT>{kAdd});
    EXPECT_EQ(owner.log().Of(WM_COMMAND)[0].mp2, MAKEULONG(CMDSRC_PUSHBUTTON, FALSE));

    // Enter is the dialog's: it reaches the owner as a key, not as a click.
    owner.log().Clear();
    robot::Key(VK_ENTER);
    EXPECT_TRUE(owner.log().Commands().empty());
    auto keys = owner.log().Of(WM_CHAR);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(HIUSHORT(keys[0].mp2), VK_ENTER);
}

TEST(Button, HelpStyleButtonAsksForHelpInsteadOfACommand) {
    OwnerWindow owner(Buttons);
    robot::Click(owner.Control(kHelp));
    EXPECT_TRUE(owner.log().Commands().empty());
    auto help = owner.log().Of(WM_HELP);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(LOUSHORT(help[0].mp1), kHelp);
}

TEST(Button, DisabledButtonTakesNoClicks) {
    OwnerWindow owner(Buttons);
    HWND add = owner.Control(kAdd);
    HWND box = owner.Control(kAutoBox);
    WinEnableWindow(add, FALSE);
    WinEnableWindow(box, FALSE);
    robot::Click(add);
    robot::Click(box);
    WinSetFocus(HWND_DESKTOP, add);
    robot::Key(VK_SPACE);
    WinSendMsg(add, BM_CLICK, nullptr, nullptr);
    robot::WaitIdle();
    EXPECT_TRUE(owner.log().Commands().empty());
    EXPECT_TRUE(owner.log().Of(WM_CONTROL).empty());
    EXPECT_EQ(CheckOf(box), 0);
}

// The program may disable a button while the user holds the mouse button on
// it (a print started by the click before); letting go must end that hold, or
// every later click would go to the disabled button and be lost.
TEST(Button, DisabledWhileHeldTakesNoClickAndLetsTheNextClickThrough) {
    OwnerWindow owner(Buttons);
    HWND add = owner.Control(kAdd);
    robot::PressAndHold(add);
    WinEnableWindow(add, FALSE);
    robot::LetGo(add);
    robot::Click(owner.Control(kOk));
    EXPECT_EQ(owner.log().Commands(), std::vector<USHORT>{kOk});
    WinEnableWindow(add, TRUE);
    EXPECT_FALSE(SHORT1FROMMR(WinSendMsg(add, BM_QUERYHILITE, nullptr, nullptr))) << "enabled again, it is up";
}

TEST(CheckBox, PlainBoxChangesOnlyWhenItsOwnerSaysSo) {
    OwnerWindow owner(Buttons);
    HWND box = owner.Control(kPlainBox);
    robot::Click(box);
    EXPECT_EQ(owner.log().Notifications(kPlainBox), std::vector<USHORT>{BN_CLICKED});
    EXPECT_EQ(owner.log().Of(WM_CONTROL)[0].mp2, box);
    EXPECT_EQ(CheckOf(box), 0) << "a plain check box does not check itself";
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), nullptr)), 0) << "the old state";
    EXPECT_EQ(CheckOf(box), 1);

    owner.log().Clear();
    robot::DoubleClick(box);
    robot::Key(VK_SPACE);  // the box has the focus since the first click
    EXPECT_EQ(owner.log().Notifications(kPlainBox), (std::vector<USHORT>{BN_CLICKED, BN_DBLCLICKED, BN_CLICKED}));
    EXPECT_EQ(CheckOf(box), 1);
}

TEST(CheckBox, OwnerThatFlipsOnEveryNotificationFlipsTwiceOnADoubleClick) {
    OwnerWindow owner(Buttons, [](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg != WM_CONTROL || SHORT1FROMMP(mp1) != kPlainBox) return;
        HWND box = HWNDFROMMP(mp2);
        USHORT state = SHORT1FROMMR(WinSendMsg(box, BM_QUERYCHECK, nullptr, nullptr));
        WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(state ? 0 : 1), nullptr);
    });
    HWND box = owner.Control(kPlainBox);
    robot::Click(box);
    EXPECT_EQ(CheckOf(box), 1);
    robot::DoubleClick(box);
    EXPECT_EQ(CheckOf(box), 1);
    robot::Key(VK_SPACE);
    EXPECT_EQ(CheckOf(box), 0);
}

TEST(CheckBox, AutoBoxFlipsItselfOnEachClick) {
    OwnerWindow owner(Buttons);
    HWND box = owner.Control(kAutoBox);
    robot::Click(box);
    EXPECT_EQ(CheckOf(box), 1);
    robot::Click(box);
    EXPECT_EQ(CheckOf(box), 0);
    EXPECT_EQ(owner.log().Notifications(kAutoBox), (std::vector<USHORT>{BN_CLICKED, BN_CLICKED}));
}

}  // namespace
