// SPDX-License-Identifier: Apache-2.0
// Message boxes as a user meets them: the buttons of each style and the
// answer of the one pressed, Enter and Esc, and the unattended answer.
#include "dialog_test_support.h"
#include "pm/testing_hooks.h"

#include <gtest/gtest.h>

#include <map>

namespace {

namespace robot = pm::robot;

// Opens message boxes on a program thread while the test's thread plays the user through the
// robot, then compares the value WinMessageBox returned with the expected one. ShowBox starts that
// thread for most tests; the last two start their own, since no box is to be waited for. The
// answer is assigned only when WinMessageBox returns, so a test waits for the box, acts on it,
// joins the thread and then reads the answer. Two tables drive the parameterized tests, one for
// button sets and one for keys.
const pm::ResourceModule kNoResources;

constexpr const char* kText = "Printer name required.  Push retry to supply one or cancel to abort dialog.";

// Opens a box over an owner window; the answer lands in `answer`.
std::unique_ptr<pmtest::ProgramThread> ShowBox(ULONG style, std::atomic<USHORT>& answer,
                                               std::atomic<HWND>* owner = nullptr) {
    // The style and the owner pointer are copied because ShowBox may return before the thread
    // reads them. The answer is held by reference, so the caller's atomic must outlive the thread;
    // the tests declare it before the program for that reason.
    return pmtest::StartProgram(&kNoResources, [=, &answer](HAB hab) {
        HWND ownerWindow = pmtest::CreateOwner(hab);
        // Stored before the box opens, so a test that has found the box can already read its
        // owner.
        if (owner) *owner = ownerWindow;
        answer = WinMessageBox(HWND_DESKTOP, ownerWindow, kText, "VANTREL", 0, style);
    });
}

// Also the list of ids that ButtonsOf probes: a button whose id is missing here would not be
// noticed.
const std::map<USHORT, std::string> kLabels{{MBID_OK, "OK"},         {MBID_CANCEL, "Cancel"}, {MBID_RETRY, "Retry"},
                                            {MBID_YES, "Yes"},       {MBID_NO, "No"},         {MBID_ABORT, "Abort"},
                                            {MBID_IGNORE, "Ignore"}, {MBID_ENTER, "Enter"}};

// The buttons of the box, left to right, by their answers.
std::vector<USHORT> ButtonsOf(HWND box) {
    std::vector<std::pair<LONG, USHORT>> found;
    for (const auto& [mbid, label] : kLabels) {
        if (HWND button = WinWindowFromID(box, mbid)) {
            EXPECT_EQ(robot::Text(button), label);
            SWP swp;
            WinQueryWindowPos(button, &swp);
            // The x position goes first in the pair so that sorting orders by place. The map
            // yields buttons in id order, which need not be their order on the screen.
            found.emplace_back(swp.x, mbid);
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<USHORT> buttons;
    for (auto& [x, mbid] : found) buttons.push_back(mbid);
    return buttons;
}

// The buttons are listed left to right and must not be empty: the test takes the front one as the
// expected default.
struct StyleCase {
    const char* name;
    ULONG style;
    std::vector<USHORT> buttons;
    USHORT press;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxStyles : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MessageBoxStyles, ShowTheirButtonsAndAnswerWithThePressedOne) {
    const StyleCase& c = GetParam();
    std::atomic<USHORT> answer{0};
    std::atomic<HWND> owner{0};
    auto program = ShowBox(c.style, answer, &owner);
    HWND box = robot::WaitForMessageBox();
    // Leaving here still runs the destructor of the program, which joins the thread and ends the
    // process if the thread is not done in time.
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxText(box), kText);
    EXPECT_EQ(robot::MessageBoxCaption(box), "VANTREL");
    EXPECT_EQ(ButtonsOf(box), c.buttons);
    // The first button is the default and has the focus.
    EXPECT_EQ(robot::Focus(), WinWindowFromID(box, c.buttons.front()));
    // The owner takes no input while its box is up, and is enabled again once the box has been
    // answered.
    EXPECT_FALSE(robot::IsEnabled(owner));
    // A picture of each style to look at.
    EXPECT_TRUE(robot::SavePng(box, std::string(VANTREL_BIN_DIR "/../tests/msgbox_") + c.name + ".png"));
    ASSERT_TRUE(robot::AnswerMessageBox(box, c.press));
    program->Join();
    EXPECT_EQ(answer, c.press);
    EXPECT_TRUE(robot::MessageBoxes().empty());
    EXPECT_TRUE(robot::IsEnabled(owner));
}

// The third argument names each test after its case, so names must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Styles, MessageBoxStyles,
    ::testing::Values(
        StyleCase{"Ok", MB_OK | MB_ICONEXCLAMATION, {MBID_OK}, MBID_OK},
        StyleCase{"OkCancel", MB_OKCANCEL | MB_ICONQUESTION, {MBID_OK, MBID_CANCEL}, MBID_CANCEL},
        StyleCase{"RetryCancel", MB_RETRYCANCEL | MB_ICONEXCLAMATION, {MBID_RETRY, MBID_CANCEL}, MBID_RETRY},
        StyleCase{"YesNo", MB_YESNO | MB_ICONASTERISK, {MBID_YES, MBID_NO}, MBID_NO},
        StyleCase{"YesNoCancel", MB_YESNOCANCEL | MB_ICONHAND, {MBID_YES, MBID_NO, MBID_CANCEL}, MBID_YES},
        StyleCase{"NoIcon", MB_YESNOCANCEL | MB_NOICON, {MBID_YES, MBID_NO, MBID_CANCEL}, MBID_NO}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return info.param.name; });

// The keys are sent in order to a freshly opened box.
struct KeyCase {
    const char* name;
    ULONG style;
    std::vector<USHORT> keys;
    USHORT answer;  // 0: the box stays open
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MessageBoxKeys, AnswerAsTheyShould) {
    const KeyCase& c = GetParam();
    std::atomic<USHORT> answer{0};
    auto program = ShowBox(c.style, answer);
    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    // For example, Tab then Enter in a Yes, No, Cancel box moves the focus from Yes to No and
    // presses it, giving MBID_NO.
    for (USHORT key : c.keys) robot::Key(key);
    if (c.answer) {
        program->Join();
        EXPECT_EQ(answer, c.answer);
        return;
    }
    EXPECT_EQ(robot::MessageBoxes(), std::vector<HWND>{box}) << "the box must still be open";
    // Read while the program's thread is still running, hence the atomic; 0 is the starting value,
    // so nothing has been answered yet.
    EXPECT_EQ(answer, 0);
    // The box must be dismissed or the join would never succeed; Yes coming back also shows that
    // the ignored key left the box usable.
    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_YES));
    program->Join();
    EXPECT_EQ(answer, MBID_YES);
}

// With MB_DEFBUTTON3, a box of three buttons starts on Cancel, and Tab wraps to Yes; a box of two
// has no third button and starts on its first, Retry.
INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeys,
    ::testing::Values(
        KeyCase{"EscInRetryCancelIsCancel", MB_RETRYCANCEL | MB_ICONEXCLAMATION, {VK_ESC}, MBID_CANCEL},
        KeyCase{"EscInOkIsOk", MB_OK, {VK_ESC}, MBID_OK}, KeyCase{"EscInYesNoDoesNothing", MB_YESNO, {VK_ESC}, 0},
        KeyCase{"EnterPressesTheFirstButton", MB_YESNOCANCEL, {VK_NEWLINE}, MBID_YES},
        KeyCase{"TabThenEnterPressesTheSecond", MB_YESNOCANCEL, {VK_TAB, VK_NEWLINE}, MBID_NO},
        KeyCase{"EnterPressesTheSecondWhenItIsNamed", MB_YESNOCANCEL | MB_DEFBUTTON2, {VK_NEWLINE}, MBID_NO},
        KeyCase{"EnterPressesTheThirdWhenItIsNamed", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_NEWLINE}, MBID_CANCEL},
        KeyCase{"TabFromTheNamedThirdWrapsToTheFirst", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_TAB, VK_NEWLINE}, MBID_YES},
        KeyCase{"ANamedButtonTheBoxLacksLeavesTheFirst", MB_RETRYCANCEL | MB_DEFBUTTON3, {VK_NEWLINE}, MBID_RETRY},
        // A box that asks whether to destroy something starts on No.
        KeyCase{"EnterPressesTheSecondWhenItIsTheDefault", MB_YESNO | MB_DEFBUTTON2, {VK_NEWLINE}, MBID_NO},
        KeyCase{"SpacePressesTheDefaultThatHasTheFocus", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_SPACE}, MBID_CANCEL},
        KeyCase{"ShiftTabFromTheSecondGoesToTheFirst", MB_YESNO | MB_DEFBUTTON2, {VK_BACKTAB, VK_NEWLINE}, MBID_YES},
        KeyCase{"ADefaultBeyondTheButtonsIsTheFirst", MB_OK | MB_DEFBUTTON3, {VK_NEWLINE}, MBID_OK}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(MessageBoxRobot, CloseAnswersCancel) {
    std::atomic<USHORT> answer{0};
    auto program = ShowBox(MB_YESNOCANCEL | MB_ICONQUESTION, answer);
    ASSERT_NE(robot::WaitForMessageBox(), 0u);
    // Alt+F4 closes the box without pressing a button, and the answer is that of Cancel.
    robot::Key(VK_F4, KC_ALT);
    program->Join();
    EXPECT_EQ(answer, MBID_CANCEL);
}

TEST(MessageBoxRobot, UnattendedAnswerComesAtOnceWithoutABox) {
    // Set before the thread starts, so that the answer is in place when the box is asked for.
    robot::AnswerMessageBoxesWith(MBID_RETRY);
    std::atomic<USHORT> answer{0};
    std::atomic<bool> shown{false};
    auto program = pmtest::StartProgram(&kNoResources, [&](HAB hab) {
        pmtest::CreateOwner(hab);
        answer = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, kText, "VANTREL", 0, MB_RETRYCANCEL);
        // Checked on the program's own thread straight after the call returns, when a box left
        // open would still be listed.
        shown = !robot::MessageBoxes().empty();
    });
    program->Join();
    EXPECT_EQ(answer, MBID_RETRY);
    EXPECT_FALSE(shown);
}

TEST(MessageBoxRobot, BoxThatCannotBeMadeAnswersError) {
    std::atomic<USHORT> answer{0};
    auto program = pmtest::StartProgram(&kNoResources, [&](HAB hab) {
        HWND owner = pmtest::CreateOwner(hab);
        // Comes after the owner is made, so that the single failure falls on a window of the box
        // and not on the owner.
        robot::FailNextWindowCreations(1);
        answer = WinMessageBox(HWND_DESKTOP, owner, kText, "VANTREL", 0, MB_OK);
    });
    program->Join();
    EXPECT_EQ(answer, MBID_ERROR);
}

}  // namespace
