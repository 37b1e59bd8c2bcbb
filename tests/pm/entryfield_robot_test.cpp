// SPDX-License-Identifier: Apache-2.0
// The entry field as a user meets it: typing, editing keys, the text limit,
// the clipboard, the mouse, focus notifications and a subclassing program class.
#include "control_owner.h"
#include "pm/driver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace pm;
using pmtest::AddControl;
using pmtest::OwnerWindow;

constexpr USHORT kField = 10;
constexpr USHORT kOther = 11;

// One field with a margin, and a second one to move the focus to.
void TwoFields(HAB, HWND owner) {
    AddControl(owner, WC_ENTRYFIELD, kField, "", ES_MARGIN | ES_AUTOSCROLL, 10, 180, 200, 24);
    AddControl(owner, WC_ENTRYFIELD, kOther, "", ES_MARGIN | ES_AUTOSCROLL, 10, 140, 200, 24);
}

void SetLimit(HWND field, USHORT limit) { WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(limit), nullptr); }

TEST(EntryField, TypingStopsAtTheTextLimitWithAWarningBeep) {
    OwnerWindow owner(TwoFields);
    HWND field = owner.Control(kField);
    SetLimit(field, 5);
    robot::Click(field);
    int beeps = robot::Beeps();
    robot::Type("abcdefg");
    EXPECT_EQ(robot::Text(field), "abcde");
    EXPECT_EQ(robot::Beeps() - beeps, 2);
    EXPECT_EQ(robot::ErrorBeeps(), 0);
    std::vector<USHORT> changes;
    for (USHORT code : owner.log().Notifications(kField)) {
        if (code == EN_CHANGE) changes.push_back(code);
    }
    EXPECT_EQ(changes.size(), 5u) << "one EN_CHANGE per character that went in";

    // A two-byte character with one byte of room stays out whole.
    SetLimit(field, 6);
    robot::Type("\xC3\xA9");
    EXPECT_EQ(robot::Text(field), "abcde");
}

TEST(EntryField, SetTextIsCutToTheLimitAndASplitCharacterDropped) {
    OwnerWindow owner(TwoFields);
    HWND field = owner.Control(kField);
    EXPECT_TRUE(WinSetWindowText(field, std::string(40, 'x').c_str()));
    EXPECT_EQ(robot::Text(field), std::string(32, 'x')) << "32 bytes unless told otherwise";

    SetLimit(field, 4);
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"abcdef", "abcd"},
        {"abc\xC3\xA9", "abc"},        // é would need bytes 4 and 5
        {"a\xC3\xA9z", "a\xC3\xA9z"},  // exactly four bytes
        {"ab\xE2\x82\xAC", "ab"},      // € would need bytes 3 to 5
        {"\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80"},
        {"", ""},
    };
    for (const Case& c : cases) {
        WinSetWindowText(field, c.text);
        EXPECT_EQ(robot::Text(field), c.kept) << c.text;
    }

    // Lowering the limit cuts what is there.
    WinSetWindowText(field, "wxyz");
    SetLimit(field, 2);
    EXPECT_EQ(robot::Text(field), "wx");
}

struct Keystroke {
    USHORT virtualKey;  // 0: type `text`
    const char* text;
    USHORT modifiers;
};

Keystroke K(USHORT vk, USHORT modifiers = 0) { return {vk, "", modifiers}; }
Keystroke T(const char* text) { return {0, text, 0}; }

void Press(const std::vector<Keystroke>& keys) {
    for (const Keystroke& k : keys) {
        if (k.virtualKey) {
            robot::Key(k.virtualKey, k.modifiers);
        } else {
            robot::Type(k.text);
        }
    }
}

TEST(EntryField, EditingKeysMoveAndDeleteWholeCharacters) {
    OwnerWindow owner(TwoFields);
    HWND field = owner.Control(kField);
    const char* aeb =
        "a\xC3\xA9"
        "b";  // "aéb"
    struct Case {
        const char* start;
        std::vector<Keystroke> keys;
        const char* result;
    } cases[] = {
        {"hello", {K(VK_END), K(VK_BACKSPACE)}, "hell"},
        {"hello", {K(VK_END), K(VK_HOME), K(VK_DELETE)}, "ello"},
        {"hello", {K(VK_RIGHT), K(VK_RIGHT), T("X")}, "heXllo"},
        {"hello", {K(VK_END), K(VK_LEFT), K(VK_LEFT), K(VK_BACKSPACE), T("L")}, "heLlo"},
        {"hello", {K(VK_HOME), K(VK_BACKSPACE), K(VK_END), K(VK_DELETE)}, "hello"},
        {aeb, {K(VK_END), K(VK_LEFT), K(VK_BACKSPACE)}, "ab"},
        {aeb, {K(VK_RIGHT), K(VK_DELETE)}, "ab"},
        {aeb, {K(VK_RIGHT), K(VK_RIGHT), T("-")}, "a\xC3\xA9-b"},
        {"abc def", {K(VK_RIGHT, KC_SHIFT), K(VK_RIGHT, KC_SHIFT), K(VK_DELETE)}, "c def"},
        {"abc def", {K(VK_END), K(VK_HOME, KC_SHIFT), T("z")}, "z"},
        {"abc def", {K(VK_END, KC_SHIFT), K(VK_LEFT), T("<")}, "<abc def"},
    };
    robot::Click(field);
    for (const Case& c : cases) {
        WinSetWindowText(field, c.start);  // the cursor goes to the start
        Press(c.keys);
        EXPECT_EQ(robot::Text(field), c.result) << "starting from " << c.start;
    }
}

TEST(EntryField, CutCopyAndPasteGoThroughTheClipboard) {
    OwnerWindow owner([](HAB hab, HWND w) {
        TwoFields(hab, w);
        AddControl(w, WC_ENTRYFIELD, 12, "read only", ES_MARGIN | ES_READONLY, 10, 100, 200, 24);
    });
    HWND field = owner.Control(kField);
    HWND readOnly = owner.Control(12);
    WinSetWindowText(field, "abc def");
    robot::Click(field);
    robot::Key(VK_HOME);
    for (int i = 0; i < 3; ++i) robot::Key(VK_RIGHT, KC_SHIFT);
    robot::Chord('x', KC_CTRL);
    EXPECT_EQ(robot::Text(field), " def");
    robot::Key(VK_END);
    robot::Chord('v', KC_CTRL);
    EXPECT_EQ(robot::Text(field), " defabc");
    robot::Key(VK_LEFT, KC_SHIFT);
    robot::Key(VK_DELETE, KC_SHIFT);  // cut "c"
    robot::Key(VK_HOME);
    robot::Key(VK_INSERT, KC_SHIFT);  // paste it at the start
    EXPECT_EQ(robot::Text(field), "c defab");

    // A read-only field is selected and copied but never changed.
    robot::Click(readOnly);
    robot::Type("x");
    robot::Key(VK_BACKSPACE);
    robot::Key(VK_HOME);
    robot::Key(VK_END, KC_SHIFT);
    robot::Key(VK_INSERT, KC_CTRL);
    robot::Chord('x', KC_CTRL);
    robot::Chord('v', KC_CTRL);
    EXPECT_EQ(robot::Text(readOnly), "read only");

    // Pasted into a nearly full field, only what fits goes in, with a beep.
    robot::Click(field);
    SetLimit(field, 10);
    robot::Key(VK_END);
    int beeps = robot::Beeps();
    robot::Chord('v', KC_CTRL);
    EXPECT_EQ(robot::Text(field), "c defabrea");
    EXPECT_EQ(robot::Beeps() - beeps, 1);
}

// Text from another program may hold control characters; none goes in.
TEST(EntryField, PasteLeavesOutControlCharacters) {
    OwnerWindow owner(TwoFields);
    HWND field = owner.Control(kField);
    robot::Click(field);
    Driver()->SetClipboard(
        std::string("a\tb\x01"
                    "c\x1F"
                    "d\x7F"
                    "e\x05\x12\x15\x1A"
                    "f\xC3\xA9\r\nsecond line"));
    robot::Chord('v', KC_CTRL);
    EXPECT_EQ(robot::Text(field), "abcdef\xC3\xA9");
}

TEST(EntryField, MousePlacesTheCursorAndSelects) {
    OwnerWindow owner(TwoFields);
    HWND field = owner.Control(kField);
    WinSetWindowText(field, "abcdef");
    robot::ClickAt(field, 190, 12);  // right of the text: the cursor goes to its end
    EXPECT_EQ(robot::Focus(), field) << "clicking gives the field the focus";
    robot::Type("1");
    EXPECT_EQ(robot::Text(field), "abcdef1");
    robot::ClickAt(field, 2, 12);  // on the margin: before the first character
    robot::Type("0");
    EXPECT_EQ(robot::Text(field), "0abcdef1");
    robot::DoubleClick(field);
    robot::Type("z");
    EXPECT_EQ(robot::Text(field), "z") << "a double click selects everything";
    WinSetWindowText(field, "abcdef");
    robot::Drag(field, 190, 12, 2, 12);
    robot::Type("q");
    EXPECT_EQ(robot::Text(field), "q") << "dragging across selects";
}

TEST(EntryField, OwnerHearsWhenTheFocusComesAndGoes) {
    OwnerWindow owner(TwoFields);
    HWND field = owner.Control(kField);
    HWND other = owner.Control(kOther);
    robot::Click(field);
    robot::Click(other);
    WinSetFocus(HWND_DESKTOP, field);
    robot::WaitIdle();
    // Each notification names the field in mp1 and carries its handle in mp2.
    auto told = [&](USHORT id, USHORT code) {
        return testsupport::Expected{.msg = WM_CONTROL, .mp1 = MAKEULONG(id, code), .mp2 = owner.Control(id)};
    };
    EXPECT_TRUE(testsupport::IsSequence(
        owner.log().Of(WM_CONTROL), {told(kField, EN_SETFOCUS), told(kField, EN_KILLFOCUS), told(kOther, EN_SETFOCUS),
                                     told(kOther, EN_KILLFOCUS), told(kField, EN_SETFOCUS)}));
}

TEST(EntryField, DisabledFieldKeepsTheFocusButTakesNoTyping) {
    OwnerWindow owner(TwoFields);
    HWND field = owner.Control(kField);
    WinSetWindowText(field, "abc");
    WinEnableWindow(field, FALSE);
    WinSetFocus(HWND_DESKTOP, field);
    robot::Type("xyz");
    robot::Key(VK_BACKSPACE);
    robot::Key(VK_DELETE);
    robot::Chord('v', KC_CTRL);
    EXPECT_EQ(robot::Text(field), "abc");
    EXPECT_EQ(robot::Focus(), field);
    // Keys the field does not use go on to the owner, so the user can leave.
    robot::Key(VK_TAB);
    auto keys = owner.log().Of(WM_CHAR);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(HIUSHORT(keys[0].mp2), VK_TAB);
}

// A program class that refuses every typed character but letters and digits,
// and hands everything else to the entry field's own procedure.
PFNWP entryFieldProc = nullptr;

MRESULT LettersOnlyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CHAR) {
        USHORT flags = SHORT1FROMMP(mp1);
        auto ch = static_cast<unsigned char>(SHORT1FROMMP(mp2));
        bool refused = (flags & KC_VIRTUALKEY) ? ch == ' ' : (flags & KC_CHAR) && !std::isalnum(ch);
        if (refused && !(flags & KC_KEYUP)) {
            WinAlarm(HWND_DESKTOP, WA_ERROR);
            return MRFROMLONG(TRUE);
        }
    }
    return entryFieldProc(hwnd, msg, mp1, mp2);
}

TEST(EntryField, SubclassSeesEachCharacterFirstAndMaySwallowIt) {
    OwnerWindow owner([](HAB hab, HWND w) {
        CLASSINFO info{};
        ASSERT_TRUE(WinQueryClassInfo(hab, WC_ENTRYFIELD, &info));
        entryFieldProc = info.pfnWindowProc;
        ASSERT_TRUE(WinRegisterClass(hab, "LettersOnly", LettersOnlyProc, CS_SIZEREDRAW,
                                     static_cast<USHORT>(info.cbWindowData + 4)));
        AddControl(w, "LettersOnly", kField, "", ES_MARGIN, 10, 180, 200, 24);
        AddControl(w, WC_ENTRYFIELD, kOther, "", ES_MARGIN, 10, 140, 200, 24);
    });
    HWND field = owner.Control(kField);
    ASSERT_NE(field, 0u);
    SetLimit(field, 24);
    robot::Click(field);
    robot::Type("a1-B 2.");
    EXPECT_EQ(robot::Text(field), "a1B2");
    EXPECT_EQ(robot::ErrorBeeps(), 3);
    robot::Key(VK_BACKSPACE);
    robot::Key(VK_HOME);
    robot::Key(VK_DELETE);
    EXPECT_EQ(robot::Text(field), "1B") << "editing keys reach the entry field";
    robot::Click(owner.Control(kOther));
    EXPECT_EQ(owner.log().Notifications(kField).back(), EN_KILLFOCUS);
}

}  // namespace
