// SPDX-License-Identifier: Apache-2.0
// The list box as a user meets it: items kept in order, clicks, keys and the
// notifications its owner receives.
#include "pm/robot/robot.h"
#include "pm/pm.h"
#include "pm_test_support.h"
#include "support/picture_ink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace robot = pm::robot;

constexpr USHORT kListId = 300;
constexpr USHORT kOtherListId = 301;
constexpr const char* kTitle = "List test";
// Clicks are aimed with these sizes. Since y counts upwards from a list's bottom edge, a point
// near kListHeight is in the first row and a small y is near the bottom.
constexpr LONG kListWidth = 200;
constexpr LONG kListHeight = 150;

// What the owner window heard: notifications, with the selection the list
// reported at that moment, and the keys that reached it.
struct Heard {
    USHORT id;
    USHORT code;
    SHORT selection;
    // Lets whole vectors of notifications be compared at once, order included.
    bool operator==(const Heard&) const = default;
};

// Guards both vectors below: OwnerProc appends to them on the program's thread, and TakeHeard and
// TakeKeys empty them on the test's thread. They are not tied to one fixture object, so tests that
// prepare a list first discard what that caused with a TakeHeard.
std::mutex heardMutex;
std::vector<Heard> heard;
std::vector<USHORT> keysReachingOwner;
// The owner's answer to LN_ENTER: TRUE when it used the Enter.
std::atomic<bool> ownerUsesEnter{false};

// Plays the part of the program's own window. It records notifications and key presses for the
// test to collect and passes everything else to the default procedure.
MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL) {
        HWND list = HWNDFROMMP(mp2);
        // Asked before the lock is taken, so the mutex is not held during a call into the list's
        // window procedure. The cast to SHORT turns the unsigned 16 bits back into a negative
        // number, so that LIT_NONE compares equal.
        SHORT selection =
            static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
        std::lock_guard<std::mutex> lock(heardMutex);
        heard.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), selection});
        // Only LN_ENTER can be answered with TRUE; a selection or focus notification gets FALSE
        // whatever ownerUsesEnter says.
        return MRFROMLONG(SHORT2FROMMP(mp1) == LN_ENTER && ownerUsesEnter ? TRUE : FALSE);
    }
    // Key releases are left out, so one stroke makes one entry. What is kept is the virtual key,
    // the second half of mp2.
    if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP)) {
        std::lock_guard<std::mutex> lock(heardMutex);
        keysReachingOwner.push_back(SHORT2FROMMP(mp2));
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Each test calls Open itself, because the style of the first list may differ. From then on the
// windows live on the program's thread, and the test thread works them through the robot or by
// sent messages and reads the owner's record with TakeHeard and TakeKeys.
class ListBoxTest : public ::testing::Test {
protected:
    // The program: a window that owns two list boxes side by side.
    void Open(ULONG listStyle = 0) {
        // The style is captured by value because the lambda runs on another thread. It applies to
        // the first list only; the second one stays plain for comparison.
        program_ = std::make_unique<pmtest::ProgramThread>([listStyle] {
            HMQ hmq = 0;
            HAB hab = pmtest::StartHeadless(&hmq);
            WinRegisterClass(hab, "ListOwner", OwnerProc, 0, 0);
            // The width of 430 is two lists of 200 with 10 to the left, between and to the right
            // of them; the height leaves 10 below and 10 above.
            HWND window = WinCreateWindow(HWND_DESKTOP, "ListOwner", kTitle, WS_VISIBLE, 100, 100, 2 * kListWidth + 30,
                                          kListHeight + 20, 0, HWND_TOP, 1, nullptr, nullptr);
            // The window is given as parent and also as owner; as owner it receives the list's
            // WM_CONTROL notifications.
            WinCreateWindow(window, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP | listStyle, 10, 10, kListWidth,
                            kListHeight, window, HWND_TOP, kListId, nullptr, nullptr);
            WinCreateWindow(window, WC_LISTBOX, "", WS_VISIBLE | WS_TABSTOP, kListWidth + 20, 10, kListWidth,
                            kListHeight, window, HWND_TOP, kOtherListId, nullptr, nullptr);
            pmtest::RunMessageLoop(hab);
            // Undone in the reverse order of creation: the window while its queue still exists,
            // then the queue, then the anchor block.
            WinDestroyWindow(window);
            WinDestroyMsgQueue(hmq);
            WinTerminate(hab);
        });
        window_ = robot::WaitForWindow(kTitle);
        ASSERT_NE(window_, 0u);
        list_ = WinWindowFromID(window_, kListId);
        otherList_ = WinWindowFromID(window_, kOtherListId);
        ASSERT_NE(list_, 0u);
        ASSERT_NE(otherList_, 0u);
    }

    void TearDown() override {
        // Without a call to Open there is no program and no window to close.
        if (program_) {
            WinPostMsg(window_, WM_CLOSE, nullptr, nullptr);
            program_.reset();
        }
    }

    // Returns the index at which the item was placed, or LIT_ERROR. LIT_END and the sort values
    // are negative, so the cast passes their 16 bits on unchanged. The text need only live until
    // the call returns, since the message is sent and not posted.
    LONG Insert(const std::string& text, SHORT where = LIT_END) {
        return static_cast<LONG>(LONGFROMMR(
            WinSendMsg(list_, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(where)), MPFROMP(text.c_str()))));
    }
    void Fill(int count) {
        // Numbering from 100 gives every text the same length for the counts used here: Fill(100)
        // runs from "Item 100" to "Item 199".
        for (int i = 0; i < count; ++i) Insert("Item " + std::to_string(100 + i));
    }
    // Where a user aims at the first row: just below the top edge.
    void ClickFirstRow() { robot::ClickAt(list_, kListWidth / 3, kListHeight - 6); }

    // Returns what was heard since the last call and leaves the record empty. The wait comes
    // before the lock: the owner needs the mutex to record, so holding it while waiting for the
    // program to finish could block both threads.
    std::vector<Heard> TakeHeard() {
        robot::WaitIdle();
        std::lock_guard<std::mutex> lock(heardMutex);
        return std::exchange(heard, {});
    }
    std::vector<USHORT> TakeKeys() {
        robot::WaitIdle();
        std::lock_guard<std::mutex> lock(heardMutex);
        return std::exchange(keysReachingOwner, {});
    }

    std::unique_ptr<pmtest::ProgramThread> program_;
    HWND window_ = 0;
    HWND list_ = 0;
    HWND otherList_ = 0;
};

struct SortCase {
    std::vector<std::string> inserted;
    SHORT where;
    std::vector<std::string> shown;
};

// Texts equal but for case are ordered by their bytes, and capitals have the lower codes: "PRN1"
// goes before "prn1", and both go before the longer "Prn10". Descending order reverses this second
// rule too, so "a" then stands before "A".
TEST_F(ListBoxTest, SortedInsertionKeepsCaseBlindOrderWithByteOrderForEqualTexts) {
    const std::vector<SortCase> cases = {
        {{"prn1", "PRN1", "Prn10", "a", "B"}, LIT_SORTASCENDING, {"a", "B", "PRN1", "prn1", "Prn10"}},
        {{"b", "A", "a", "B"}, LIT_SORTASCENDING, {"A", "a", "B", "b"}},
        {{"abc", "ab", "ABC", "abd", ""}, LIT_SORTASCENDING, {"", "ab", "ABC", "abc", "abd"}},
        {{"LPT1 Laser", "lpt1 laser", "LPT1 Laser"}, LIT_SORTASCENDING, {"LPT1 Laser", "LPT1 Laser", "lpt1 laser"}},
        {{"b", "A", "c", "a"}, LIT_SORTDESCENDING, {"c", "b", "a", "A"}},
    };
    Open();
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.shown.front() + "...");
        WinSendMsg(list_, LM_DELETEALL, nullptr, nullptr);
        for (const std::string& text : c.inserted) {
            LONG index = Insert(text, c.where);
            std::vector<std::string> now = robot::ListItems(list_);
            ASSERT_GE(index, 0);
            ASSERT_LT(static_cast<size_t>(index), now.size());
            // Checked after each insertion, while the list is still growing. For a text inserted
            // twice, either copy satisfies it, so the order among identical items is left open.
            EXPECT_EQ(now[static_cast<size_t>(index)], text) << "the index returned is where the item went";
        }
        EXPECT_EQ(robot::ListItems(list_), c.shown);
    }
}

TEST_F(ListBoxTest, AppendsAtTheEndInsertsAtAnIndexAndDeletes) {
    Open();
    EXPECT_EQ(Insert("one"), 0);
    EXPECT_EQ(Insert("two"), 1);
    EXPECT_EQ(Insert("[C:]"), 2);
    EXPECT_EQ(Insert("between", 1), 1);
    // The list holds four items here, so index 9 is out of range. The item is refused rather than
    // appended, as the list compared next shows.
    EXPECT_EQ(Insert("bad", 9), LIT_ERROR);
    EXPECT_EQ(robot::ListItems(list_), (std::vector<std::string>{"one", "between", "two", "[C:]"}));

    // The selection follows its item when others come and go before it.
    WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list_, LM_DELETEITEM, MPFROMSHORT(0), nullptr)), 3u) << "items left";
    EXPECT_EQ(robot::ListSelection(list_), 1);
    EXPECT_EQ(Insert("first", 0), 0);
    EXPECT_EQ(robot::ListSelection(list_), 2);
    WinSendMsg(list_, LM_DELETEITEM, MPFROMSHORT(2), nullptr);
    EXPECT_EQ(robot::ListSelection(list_), LIT_NONE) << "the selected item is gone";
    EXPECT_EQ(robot::ListItems(list_), (std::vector<std::string>{"first", "between", "[C:]"}));
    // Three items are left, so 3 is the first index past the end.
    EXPECT_EQ(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list_, LM_DELETEITEM, MPFROMSHORT(3), nullptr))), LIT_ERROR);

    WinSendMsg(list_, LM_DELETEALL, nullptr, nullptr);
    EXPECT_TRUE(robot::ListItems(list_).empty());
    EXPECT_EQ(Insert("again"), 0);
}

// bufferSize counts the closing NUL, so at most bufferSize - 1 bytes of text can come back.
struct CutCase {
    std::string text;
    USHORT bufferSize;
    std::string read;
};

// The printer's text has 18 characters, so 19 bytes hold it whole and 18 lose the last "r". "Café"
// takes five bytes in UTF-8, the last two for "é": a buffer of 5 has room for only one of them, so
// neither is copied.
TEST_F(ListBoxTest, ItemTextIsCutToTheBufferLessTheClosingNul) {
    const std::vector<CutCase> cases = {
        {"PRN1 Laser printer", 5, "PRN1"},
        {"PRN1 Laser printer", 19, "PRN1 Laser printer"},
        {"PRN1 Laser printer", 80, "PRN1 Laser printer"},
        {"PRN1 Laser printer", 18, "PRN1 Laser printe"},
        {"PRN1", 1, ""},
        {"Caf\xC3\xA9", 5, "Caf"},  // a cut inside "é" drops the partial character
        {"Caf\xC3\xA9", 6, "Caf\xC3\xA9"},
    };
    Open();
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.bufferSize));
        WinSendMsg(list_, LM_DELETEALL, nullptr, nullptr);
        Insert(c.text);
        // Eight extra bytes follow the size told to the list. They have to remain '#', which
        // reveals a write beyond the limit, even of the NUL alone.
        std::string buffer(c.bufferSize + 8, '#');
        LONG copied = static_cast<LONG>(
            LONGFROMMR(WinSendMsg(list_, LM_QUERYITEMTEXT, MPFROM2SHORT(0, c.bufferSize), MPFROMP(buffer.data()))));
        EXPECT_EQ(copied, static_cast<LONG>(c.read.size()));
        EXPECT_EQ(std::string(buffer.c_str()), c.read);
        EXPECT_EQ(buffer.substr(c.bufferSize), std::string(8, '#')) << "written past the buffer";
    }
    // Filled beforehand, so that an empty string afterwards proves the list wrote a NUL even
    // though index 5 does not exist.
    char buffer[8] = "#######";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list_, LM_QUERYITEMTEXT, MPFROM2SHORT(5, 8), MPFROMP(buffer))), 0u);
    EXPECT_STREQ(buffer, "") << "no such item";
}

TEST_F(ListBoxTest, ClickSelectsAndTellsTheOwner) {
    Open();
    Fill(30);
    TakeHeard();

    ClickFirstRow();
    // The focus notification carries LIT_NONE, so the list takes the focus first and selects
    // afterwards.
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{{kListId, LN_SETFOCUS, LIT_NONE}, {kListId, LN_SELECT, 0}}));
    EXPECT_EQ(robot::Focus(), list_);

    robot::Click(list_);  // further down the list
    std::vector<Heard> got = TakeHeard();
    // Just one notification this time: the list already has the focus, so no second LN_SETFOCUS
    // comes.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, LN_SELECT);
    EXPECT_GT(got[0].selection, 0);
    EXPECT_EQ(robot::ListSelection(list_), got[0].selection);

    // Below the last item there is nothing to select.
    WinSendMsg(list_, LM_DELETEALL, nullptr, nullptr);
    Insert("only");
    // Height 8 is near the bottom edge, far below the single row at the top. The click is not
    // rounded to the nearest item.
    robot::ClickAt(list_, kListWidth / 3, 8);
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_EQ(robot::ListSelection(list_), LIT_NONE);
}

TEST_F(ListBoxTest, DoubleClickSelectsOnceThenEnters) {
    Open();
    Fill(5);
    // This click only gives the list the focus, so that no LN_SETFOCUS mixes with what the double
    // click causes. The selection is then cleared, since choosing an item already selected would
    // be no change to report.
    ClickFirstRow();
    WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
    TakeHeard();

    robot::DoubleClickAt(list_, kListWidth / 3, kListHeight - 6);
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{{kListId, LN_SELECT, 0}, {kListId, LN_ENTER, 0}}));
}

// Negative, so it cannot be mistaken for the index of an item.
constexpr SHORT kBetween = -100;

struct KeyCase {
    USHORT key;
    SHORT selection;  // after the key; kBetween: somewhere between the ends
    bool notified;
};

// The cases form one walk, each starting where the one before ended: 0, 1, 2, 1, 39, 39, 0, 0, one
// page down, 0. A key that cannot move the selection, such as Down on item 39, sends nothing.
// Their order therefore matters.
TEST_F(ListBoxTest, KeysMoveTheSelectionAndEachMoveIsNotified) {
    Open();
    Fill(40);
    ClickFirstRow();
    TakeHeard();
    const std::vector<KeyCase> cases = {
        {VK_DOWN, 1, true},   {VK_DOWN, 2, true}, {VK_UP, 1, true},  {VK_END, 39, true},
        {VK_DOWN, 39, false}, {VK_HOME, 0, true}, {VK_UP, 0, false}, {VK_PAGEDOWN, kBetween, true},
        {VK_PAGEUP, 0, true},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key));
        robot::Key(c.key);
        SHORT now = robot::ListSelection(list_);
        if (c.selection == kBetween) {
            EXPECT_GT(now, 1);
            EXPECT_LT(now, 39);
        } else {
            EXPECT_EQ(now, c.selection);
        }
        std::vector<Heard> got = TakeHeard();
        if (c.notified) {
            // Also shows that the selection had already changed when the owner was told, since
            // OwnerProc asks for it at that moment.
            EXPECT_EQ(got, (std::vector<Heard>{{kListId, LN_SELECT, now}}));
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
    EXPECT_TRUE(TakeKeys().empty()) << "the list box kept its keys";
}

// The indexes are apple 0, Pear 1, plum 2, quince 3, peach 4. Repeating the same letter steps
// onwards instead of searching for "pp", and case does not count. After peach the search starts
// again at the top and finds Pear. The four moves make four notifications; the "z" makes none.
TEST_F(ListBoxTest, TypedLetterJumpsToTheNextItemBeginningWithIt) {
    Open();
    for (const char* text : {"apple", "Pear", "plum", "quince", "peach"}) Insert(text);
    ClickFirstRow();
    TakeHeard();
    robot::Type("p");
    EXPECT_EQ(robot::ListSelection(list_), 1);
    robot::Type("p");
    EXPECT_EQ(robot::ListSelection(list_), 2);
    robot::Type("P");
    EXPECT_EQ(robot::ListSelection(list_), 4);
    robot::Type("p");
    EXPECT_EQ(robot::ListSelection(list_), 1) << "wraps round";
    robot::Type("z");
    EXPECT_EQ(robot::ListSelection(list_), 1) << "no item begins with z";
    EXPECT_EQ(TakeHeard().size(), 4u);
}

// Letters typed within about a second of each other (by the keys' own
// times) make one prefix; a pause starts a new one.
TEST_F(ListBoxTest, LettersTypedInQuickSuccessionSearchForTheWholePrefix) {
    Open();
    for (const char* text : {"nc1a", "NC2b", "nc3f", "nd", "other", "onion"}) Insert(text);
    ClickFirstRow();
    TakeHeard();
    // Each key carries its own time, so the result does not depend on how fast the test runs.
    struct Typed {
        char letter;
        ULONG time;
        SHORT selected;
    };
    // One letter steps to the next item beginning with it; more search from the selection on.
    for (const Typed& t : {Typed{'n', 100000, 1}, Typed{'c', 100300, 1}, Typed{'3', 100600, 2}, Typed{'f', 101600, 2},
                           // A pause: "n" again, the next item that begins with it.
                           Typed{'n', 103000, 3}, Typed{'o', 103200, 3},
                           // Another pause: "on" is the onion, not the first o.
                           Typed{'o', 105000, 4}, Typed{'n', 105500, 5}, Typed{'x', 105900, 5},
                           // "nc" once more, from the onion round to the top.
                           Typed{'n', 108000, 0}, Typed{'C', 108400, 0}, Typed{'2', 108800, 1}}) {
        robot::TypeAt(t.letter, t.time);
        EXPECT_EQ(robot::ListSelection(list_), t.selected) << t.letter << " at " << t.time;
    }
    EXPECT_EQ(TakeHeard().size(), 7u) << "one LN_SELECT for each change";
}

// Enter is told to the owner first; an owner that answers FALSE leaves the
// key to go on to it (a dialog then presses its default button).
TEST_F(ListBoxTest, EnterStaysWithTheListWhereTheOwnerUsesItOtherKeysGoToTheOwner) {
    Open();
    Fill(3);
    ClickFirstRow();
    TakeHeard();
    // Read by OwnerProc at the next LN_ENTER, so it can be switched while the program runs.
    // VK_NEWLINE and VK_ENTER are the main and the keypad Enter, and both must behave alike.
    ownerUsesEnter = true;
    robot::Key(VK_NEWLINE);
    robot::Key(VK_ENTER);
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{{kListId, LN_ENTER, 0}, {kListId, LN_ENTER, 0}}));
    EXPECT_TRUE(TakeKeys().empty());

    WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
    TakeHeard();
    robot::Key(VK_NEWLINE);
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{{kListId, LN_ENTER, LIT_NONE}})) << "also with nothing selected";
    EXPECT_TRUE(TakeKeys().empty());

    ownerUsesEnter = false;
    robot::Key(VK_NEWLINE);
    robot::Key(VK_ENTER);
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{{kListId, LN_ENTER, LIT_NONE}, {kListId, LN_ENTER, LIT_NONE}}));
    // Each Enter now appears twice, first as LN_ENTER and then as a key that the list passed on.
    EXPECT_EQ(TakeKeys(), (std::vector<USHORT>{VK_NEWLINE, VK_ENTER}));

    robot::Key(VK_TAB);
    robot::Key(VK_ESC);
    robot::Key(VK_F1);
    robot::Key(VK_LEFT);  // nothing to scroll sideways in this list
    EXPECT_EQ(TakeKeys(), (std::vector<USHORT>{VK_TAB, VK_ESC, VK_F1, VK_LEFT}));
}

TEST_F(ListBoxTest, ListWithHorizontalScrollBarKeepsLeftAndRight) {
    // The style decides who gets Left and Right: without it the previous test sees Left arrive at
    // the owner, while here only Tab does.
    Open(LS_HORZSCROLL);
    Insert("a directory name far too long to be seen whole in this narrow list box");
    ClickFirstRow();
    TakeHeard();
    robot::Key(VK_RIGHT);
    robot::Key(VK_LEFT);
    robot::Key(VK_TAB);
    EXPECT_EQ(TakeKeys(), (std::vector<USHORT>{VK_TAB}));
    EXPECT_TRUE(TakeHeard().empty()) << "scrolling sideways selects nothing";
    EXPECT_EQ(robot::ListSelection(list_), 0);
}

// Both lists are empty, so the clicks select nothing and only focus changes are heard. The list
// that loses the focus reports before the one that gains it.
TEST_F(ListBoxTest, FocusMovesBetweenListsWithNotifications) {
    Open();
    robot::Click(list_);
    robot::Click(otherList_);
    robot::Click(list_);
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{{kListId, LN_SETFOCUS, LIT_NONE},
                                               {kListId, LN_KILLFOCUS, LIT_NONE},
                                               {kOtherListId, LN_SETFOCUS, LIT_NONE},
                                               {kOtherListId, LN_KILLFOCUS, LIT_NONE},
                                               {kListId, LN_SETFOCUS, LIT_NONE}}));
}

TEST_F(ListBoxTest, SelectingByMessageNotifiesAndShowsTheItem) {
    Open();
    Fill(100);
    TakeHeard();
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(80), MPFROMLONG(TRUE))));
    // Items run from 0 to 99, so 100 is refused. It also adds no notification, as the comparison
    // at the end shows.
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(100), MPFROMLONG(TRUE))));
    LONG top = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list_, LM_QUERYTOPINDEX, nullptr, nullptr)));
    // The list must have scrolled for item 80 to be seen: the top index may not lie beyond it, nor
    // 20 or more rows before it.
    EXPECT_GT(top, 60);
    EXPECT_LE(top, 80);
    WinSendMsg(list_, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMLONG(FALSE));
    // Clearing the selection is reported as well, with LIT_NONE as the selection.
    EXPECT_EQ(TakeHeard(), (std::vector<Heard>{{kListId, LN_SELECT, 80}, {kListId, LN_SELECT, LIT_NONE}}));
}

TEST_F(ListBoxTest, WheelAndScrollBarScrollWithoutSelecting) {
    Open();
    Fill(100);
    auto top = [&] { return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list_, LM_QUERYTOPINDEX, nullptr, nullptr))); };
    EXPECT_EQ(top(), 0);
    robot::Wheel(list_, -2);  // towards the user: down the list
    SHORT afterWheel = top();
    EXPECT_GT(afterWheel, 0);
    robot::Wheel(list_, 1);
    // One notch back after two forward has to end between the start and the furthest point.
    EXPECT_LT(top(), afterWheel);
    EXPECT_GT(top(), 0);

    EXPECT_TRUE(LONGFROMMR(WinSendMsg(list_, LM_SETTOPINDEX, MPFROMSHORT(0), nullptr)));
    robot::ClickAt(list_, kListWidth - 6, 6);  // the scroll bar's down arrow
    EXPECT_EQ(top(), 1);
    robot::ClickAt(list_, kListWidth - 6, kListHeight - 6);  // its up arrow
    EXPECT_EQ(top(), 0);
    robot::Wheel(list_, 1);
    EXPECT_EQ(top(), 0) << "nothing above the first item";
    // The index is valid, so the call succeeds, but the list stops where the last items still fill
    // it.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(list_, LM_SETTOPINDEX, MPFROMSHORT(99), nullptr)));
    EXPECT_LT(top(), 99) << "the last page stays full";
    EXPECT_GT(top(), 80);
    // Covers the whole sequence above: wheel, arrows and messages scrolled, and none of them
    // selected an item.
    EXPECT_EQ(robot::ListSelection(list_), LIT_NONE);
}

// The first row's text, as wide as its ink: inside the border, left of the
// scroll bar.
LONG FirstRowInk(HWND list) {
    SWP swp{};
    WinQueryWindowPos(list, &swp);
    // Taken from the list's own font, because a presentation parameter can give it another row
    // height than its neighbour's.
    const LONG rowHeight = pm::WindowFont(list).MaxBaselineExt() + 2;
    // For a list 200 by 150 and a row height of 18, the strip runs from x 3 to 176 and from y 130
    // to 147.
    return testsupport::InkSpan(list, RECTL{3, swp.cy - 2 - rowHeight, swp.cx - 24, swp.cy - 3});
}

// A list box whose presentation parameter names the fixed-pitch face draws
// every character as wide as any other; its neighbour keeps the system font.
TEST_F(ListBoxTest, AFixedPitchPresentationParameterDrawsEveryCharacterAlikeWide) {
    Open();
    CHAR font[] = "9.System Monospaced";
    ASSERT_TRUE(WinSetPresParam(list_, PP_FONTNAMESIZE, sizeof font, font));
    CHAR read[32] = "";
    // The length returned leaves out the closing NUL that sizeof counts. The neighbour gives 0
    // below, so the parameter belongs to the one list and is not shared.
    EXPECT_EQ(WinQueryPresParam(list_, PP_FONTNAMESIZE, sizeof read, read), sizeof font - 1);
    EXPECT_STREQ(read, font);
    EXPECT_EQ(WinQueryPresParam(otherList_, PP_FONTNAMESIZE, sizeof read, read), 0u);

    // Replaces the list's content with a single item, so the text measured is always in the first
    // row.
    auto inkOf = [](HWND list, const char* text) {
        WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
        return FirstRowInk(list);
    };
    const LONG fixedNarrow = inkOf(list_, "iiiiiiiiii"), fixedWide = inkOf(list_, "MMMMMMMMMM");
    const LONG plainNarrow = inkOf(otherList_, "iiiiiiiiii"), plainWide = inkOf(otherList_, "MMMMMMMMMM");
    // Without ink every width would be 0, and the fixed-pitch comparison would pass with nothing
    // drawn.
    ASSERT_GT(fixedNarrow, 0);
    ASSERT_GT(plainNarrow, 0);
    // Ten cells of one width: the strings differ only by the ink inside the last cell.
    EXPECT_LT(fixedWide - fixedNarrow, 10) << fixedNarrow << " and " << fixedWide;
    // In a proportional font all ten letters add to the difference, so an "M" just over 3 wider
    // than an "i" already exceeds 30.
    EXPECT_GT(plainWide - plainNarrow, 30) << plainNarrow << " and " << plainWide;
}

}  // namespace
