// SPDX-License-Identifier: Apache-2.0
// Windows, handles, queues, timers and focus on one thread.
#include "pm/core.h"
#include "pm/pm.h"
#include "pm_test_support.h"
#include "support/message_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

namespace {

using testsupport::Expected;
using testsupport::IsSequence;

// Exercises the window layer on the calling thread, for the most part through windows whose
// procedure adds each message to this shared record before acting on it. The CoreTest fixture
// starts the headless layer with a queue and empties the record; tests that compare messages empty
// it again just before the step they look at. Sent messages reach a procedure at once, posted ones
// when the test runs its queue. The painting tests have procedures of their own and look at pixels
// or count paints, and the trace test runs its windows in a child process.
testsupport::MessageRecord received;

MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    received.Add(hwnd, msg, mp1, mp2);
    // Answers with twice mp1, so a caller can tell that this procedure ran and that its result
    // came back. Default processing would not show that.
    if (msg == WM_USER + 7) return MRFROMLONG(LONGFROMMP(mp1) * 2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives each test a thread with a message queue and the class "Recorder", whose windows carry 8
// bytes of window words. A failed assertion in SetUp keeps the test's body from running, so the
// tests may rely on both handles.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        hab = pmtest::StartHeadless(&hmq);
        ASSERT_NE(hab, 0u);
        ASSERT_NE(hmq, 0u);
        ASSERT_TRUE(WinRegisterClass(hab, "Recorder", RecordingProc, 0, 8));
        received.Clear();
    }
    HWND Create(HWND parent = HWND_DESKTOP, USHORT id = 0) {
        // Style 0 leaves the window hidden until a test shows it, and it has no owner.
        return WinCreateWindow(parent, "Recorder", "", 0, 0, 0, 100, 50, 0, HWND_TOP, id, nullptr, nullptr);
    }
    // Runs the queue until it is empty.
    void Drain() {
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    }
    HAB hab = 0;
    HMQ hmq = 0;
};

TEST_F(CoreTest, DestroyedHandleNeverNamesAWindowAgain) {
    std::set<HWND> seen;
    std::vector<HWND> destroyed;
    // Each window is destroyed before the next is made, so a table that gave a freed handle out
    // again would be caught by the set.
    for (int i = 0; i < 200; ++i) {
        HWND hwnd = Create();
        ASSERT_TRUE(WinIsWindow(hab, hwnd));
        EXPECT_TRUE(seen.insert(hwnd).second) << "handle handed out twice";
        ASSERT_TRUE(WinDestroyWindow(hwnd));
        destroyed.push_back(hwnd);
    }
    // Runs after all 200 windows have come and gone, so an old handle that had come to mean a
    // later window would be noticed. WM_USER + 7 with 1 would return 2 from a live window; here it
    // must give null.
    for (HWND hwnd : destroyed) {
        EXPECT_FALSE(WinIsWindow(hab, hwnd));
        EXPECT_FALSE(WinPostMsg(hwnd, WM_USER, nullptr, nullptr));
        EXPECT_EQ(WinSendMsg(hwnd, WM_USER + 7, MPFROMLONG(1), nullptr), nullptr);
        EXPECT_FALSE(WinSetWindowULong(hwnd, 0, 5));
        EXPECT_FALSE(WinDestroyWindow(hwnd));
    }
}

TEST_F(CoreTest, DestroyingAParentDestroysItsChildrenParentFirst) {
    HWND parent = Create();
    HWND child = Create(parent, 7);
    EXPECT_EQ(WinWindowFromID(parent, 7), child);
    // Drops the messages of the two creations, so that the record starts with the destruction.
    received.Clear();
    WinDestroyWindow(parent);
    EXPECT_TRUE(IsSequence(received.All(), {{.msg = WM_DESTROY, .hwnd = parent}, {.msg = WM_DESTROY, .hwnd = child}}));
    EXPECT_FALSE(WinIsWindow(hab, child));
    EXPECT_EQ(WinWindowFromID(parent, 7), 0u);
}

TEST_F(CoreTest, PostedMessagesArriveInOrderThenQuit) {
    HWND a = Create();
    HWND b = Create();
    received.Clear();
    // Odd numbers go to a and even ones to b. Both windows share the thread's queue, so the order
    // must hold across them and not just within each.
    for (ULONG i = 0; i < 50; ++i) WinPostMsg(i % 2 ? a : b, WM_USER + 1, MPFROMLONG(i), nullptr);
    WinPostMsg(a, WM_CLOSE, nullptr, nullptr);  // default processing posts WM_QUIT
    // WinGetMsg returns FALSE at the quit message and ends the loop, but still fills qmsg with it,
    // which is what the next check reads.
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    EXPECT_EQ(pm::MessageName(qmsg.msg), "WM_QUIT");
    std::vector<Expected> posted;
    for (ULONG i = 0; i < 50; ++i) posted.push_back({.msg = WM_USER + 1, .hwnd = i % 2 ? a : b, .mp1 = i});
    EXPECT_TRUE(IsSequence(received.Of(WM_USER + 1), posted));
}

TEST_F(CoreTest, WindowWordsHoldWhatTheClassAsked) {
    HWND hwnd = Create();
    // Offsets are in bytes: a ULONG at 4 takes bytes 4 to 7, the last of the class's 8, and must
    // leave the one at 0 alone.
    EXPECT_TRUE(WinSetWindowULong(hwnd, 4, 0xDEADBEEF));
    EXPECT_EQ(WinQueryWindowULong(hwnd, 4), 0xDEADBEEFu);
    EXPECT_EQ(WinQueryWindowULong(hwnd, 0), 0u);
    EXPECT_FALSE(WinSetWindowULong(hwnd, 8, 1)) << "past the 8 bytes of the class";
    // A ULONG at 6 would need bytes 6 to 9, two past the end, though it starts inside.
    EXPECT_FALSE(WinSetWindowULong(hwnd, 6, 1));
}

TEST_F(CoreTest, SendToOwnThreadCallsTheProcedureAtOnce) {
    HWND hwnd = Create();
    // The queue is never run here, so the 42 can come just from a direct call of the procedure.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_USER + 7, MPFROMLONG(21), nullptr)), 42u);
}

TEST_F(CoreTest, TimerPostsWmTimerUntilStopped) {
    HWND hwnd = Create();
    // The timer has number 10 and an interval of 20 milliseconds; the number comes back as the
    // result and later in mp1 of each WM_TIMER.
    ASSERT_EQ(WinStartTimer(hab, hwnd, 10, 20), 10u);
    received.Clear();
    QMSG qmsg;
    int timers = 0;
    // WinGetMsg sleeps until something arrives, so the loop lasts until two ticks have come. Other
    // messages are dispatched but not counted.
    while (timers < 2 && WinGetMsg(hab, &qmsg, 0, 0, 0)) {
        WinDispatchMsg(hab, &qmsg);
        if (qmsg.msg == WM_TIMER) {
            EXPECT_EQ(qmsg.hwnd, hwnd);
            EXPECT_EQ(LONGFROMMP(qmsg.mp1), 10u);
            ++timers;
        }
    }
    EXPECT_TRUE(WinStopTimer(hab, hwnd, 10));
    // The number was given up by the first stop, so a second finds no timer.
    EXPECT_FALSE(WinStopTimer(hab, hwnd, 10));
}

TEST_F(CoreTest, FocusMovesWithSetFocusMessagesInOrder) {
    HWND top = Create();
    HWND first = Create(top, 1);
    HWND second = Create(top, 2);
    WinShowWindow(top, TRUE);
    WinSetFocus(HWND_DESKTOP, first);
    // Forgets the messages of the first focus change, so that just the move from first to second
    // is compared.
    received.Clear();
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, second));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
    // The window losing the focus hears it first, told who gains it; then the
    // one gaining it, told who had it.
    EXPECT_TRUE(
        IsSequence(received.Of(WM_SETFOCUS), {{.msg = WM_SETFOCUS, .hwnd = first, .mp1 = second, .mp2 = FALSE},
                                              {.msg = WM_SETFOCUS, .hwnd = second, .mp1 = first, .mp2 = TRUE}}));
    // The focus is not handed on to the sibling or the parent: the desktop then reports no focus
    // window at all.
    WinDestroyWindow(second);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u) << "a destroyed window keeps no focus";
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, second));
}

TEST_F(CoreTest, ParentOwnerAndCoordinates) {
    HWND top = Create();
    WinSetWindowPos(top, HWND_TOP, 100, 200, 300, 150, SWP_MOVE | SWP_SIZE);
    HWND child = WinCreateWindow(top, "Recorder", "", 0, 10, 20, 30, 40, top, HWND_TOP, 5, nullptr, nullptr);
    EXPECT_EQ(WinQueryWindow(child, QW_PARENT), top);
    EXPECT_EQ(WinQueryWindow(child, QW_OWNER), top);
    // The point goes up through both positions: x is 1 + 10 + 100 = 111 and y is 2 + 20 + 200 =
    // 222.
    POINTL p{1, 2};
    ASSERT_TRUE(WinMapWindowPoints(child, HWND_DESKTOP, &p, 1));
    EXPECT_EQ(p.x, 111);
    EXPECT_EQ(p.y, 222);
    // A window's rectangle is in its own coordinates, so it gives the size of 30 by 40 whatever
    // the position.
    RECTL r;
    WinQueryWindowRect(child, &r);
    EXPECT_EQ(r.xRight, 30);
    EXPECT_EQ(r.yTop, 40);
    SWP swp;
    WinQueryWindowPos(HWND_DESKTOP, &swp);
    EXPECT_EQ(swp.cx, 1024);
    EXPECT_EQ(swp.cy, 768);
}

TEST(CoreWithoutQueue, CallsOnAThreadWithoutQueueFail) {
    // Chosen by hand and before WinInitialize, since this test does not go through StartHeadless.
    // The thread gets an anchor block but no queue: registering a class works without one, while
    // creating a window or reading messages must fail.
    setenv("VANTREL_DISPLAY", "headless", 1);
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    ASSERT_TRUE(WinRegisterClass(hab, "Recorder", RecordingProc, 0, 0));
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Recorder", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr, nullptr), 0u);
    QMSG qmsg;
    EXPECT_FALSE(WinGetMsg(hab, &qmsg, 0, 0, 0));
    EXPECT_FALSE(WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr, nullptr), 0u);
}

}  // namespace

namespace {

// Fills the rectangle that WinBeginPaint reports with black, the colour that the test below looks
// for.
MRESULT RedProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, CLR_BLACK);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Painting, ChildPaintsIntoItsPlaceInTheTopLevelPicture) {
    HAB hab = pmtest::StartHeadless();
    WinRegisterClass(hab, "Red", RedProc, 0, 0);
    WinRegisterClass(hab, "Face", WinDefWindowProc, 0, 0);
    HWND top = WinCreateWindow(HWND_DESKTOP, "Face", "", 0, 0, 0, 40, 30, 0, HWND_TOP, 0, nullptr, nullptr);
    // The child is visible by its own style, but appears just when its hidden parent is shown.
    HWND child = WinCreateWindow(top, "Red", "", WS_VISIBLE, 10, 5, 8, 4, top, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(child, 0u);
    WinShowWindow(top, TRUE);
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    std::shared_ptr<pm::Framebuffer> framebuffer;
    {
        // The lock is needed for the lookup; the shared pointer then keeps the picture valid after
        // it is released.
        pm::LayerLock lock(pm::LayerMutex());
        framebuffer = pm::FindWindowLocked(top)->surface;
    }
    ASSERT_TRUE(framebuffer);
    const pm::gfx::Surface& surface = framebuffer->surface;
    ASSERT_EQ(surface.Width(), 40);
    ASSERT_EQ(surface.Height(), 30);
    // The child covers x 10..17 and, counted from the top, rows 21..24.
    int black = 0;
    // The child's bottom edge is at 5 and it is 4 high in a window of 30, so its top row is 30 - 5
    // - 4 = 21. Pixels outside it are checked too, so paint that spills over also fails.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            bool inChild = x >= 10 && x < 18 && y >= 21 && y < 25;
            bool isBlack = surface.PixelRgb(x, y) == 0x000000;
            EXPECT_EQ(isBlack, inChild) << x << "," << y;
            black += isBlack;
        }
    }
    EXPECT_EQ(black, 32);
}

// What another thread invalidates while a window paints is painted next;
// a window that does not paint at all is taken as painted.
int paintsSeen = 0;
bool invalidateWhilePainting = false;

// Counts each WM_PAINT. With the flag off it returns without WinBeginPaint, as a window that
// ignores the message would.
MRESULT PaintCountingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ++paintsSeen;
    if (!invalidateWhilePainting) return nullptr;
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    // Done in the first paint alone: if each paint asked for another, the loop that empties the
    // queue would never end.
    if (paintsSeen == 1) WinInvalidateRect(hwnd, nullptr, FALSE);  // what has changed meanwhile
    WinEndPaint(hps);
    return nullptr;
}

TEST(Painting, AnInvalidationDuringAPaintBringsAnotherPaint) {
    HAB hab = pmtest::StartHeadless();
    WinRegisterClass(hab, "Counting", PaintCountingProc, 0, 0);
    for (bool painting : {true, false}) {
        SCOPED_TRACE(painting ? "a window that paints" : "a window that does not paint");
        invalidateWhilePainting = painting;
        paintsSeen = 0;
        HWND hwnd = WinCreateWindow(HWND_DESKTOP, "Counting", "", 0, 0, 0, 40, 30, 0, HWND_TOP, 0, nullptr, nullptr);
        WinShowWindow(hwnd, TRUE);
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
        // The painting window gets its first paint and one more for the invalidation. The other
        // gets a single one: if its area stayed invalid, WM_PAINT would keep coming.
        EXPECT_EQ(paintsSeen, painting ? 2 : 1);
        WinDestroyWindow(hwnd);
    }
}

TEST(Painting, FontMetricsOfAPresentationSpace) {
    pmtest::StartHeadless();
    HPS hps = WinGetPS(HWND_DESKTOP);
    FONTMETRICS fm{};
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_GT(fm.lAveCharWidth, 3);
    // The full line height also takes in the part below the baseline, so it must exceed the
    // ascender alone.
    EXPECT_GT(fm.lMaxBaselineExt, fm.lMaxAscender);
    EXPECT_TRUE(WinReleasePS(hps));
    EXPECT_FALSE(WinReleasePS(hps)) << "a released space is gone";
    EXPECT_FALSE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
}

TEST(MessageNames, NameTheLayersMessagesAndTheProgramsOwn) {
    const std::pair<ULONG, const char*> cases[] = {
        {WM_CHAR, "WM_CHAR"},       {WM_CONTROL, "WM_CONTROL"},   {LM_INSERTITEM, "LM_INSERTITEM"},
        {HM_ERROR, "HM_ERROR"},     {DM_DROPFILE, "DM_DROPFILE"}, {WM_USER, "WM_USER"},
        {WM_USER + 2, "WM_USER+2"}, {0x0BAD, "0x0BAD"},
    };
    // Messages above WM_USER are named by their distance from it, and a number without a name,
    // such as 0x0BAD, comes out as four hex digits.
    for (const auto& [msg, name] : cases) EXPECT_EQ(pm::MessageName(msg), name);
}

// VANTREL_TRACE_MESSAGES writes each message a window receives, posted or
// sent, by name.
TEST(MessageTrace, WritesEveryMessageAWindowReceivesByName) {
    // In this style GoogleTest starts the test program afresh for the child, so the child does not
    // inherit a layer already set up by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("VANTREL_TRACE_MESSAGES", "1", 1);
    // The pattern is matched against the child's error output. LM_QUERYITEMCOUNT must come before
    // WM_USER+9 although it is sent after the other is posted: the posted one waits for the loop.
    // The parentheses around the block keep its commas from splitting the macro's arguments.
    EXPECT_EXIT(({
                    HMQ hmq = 0;
                    HAB hab = pmtest::StartHeadless(&hmq);
                    WinRegisterClass(hab, "Traced", WinDefWindowProc, 0, 0);
                    HWND hwnd =
                        WinCreateWindow(HWND_DESKTOP, "Traced", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0, nullptr, nullptr);
                    WinPostMsg(hwnd, WM_USER + 9, nullptr, nullptr);
                    WinSendMsg(hwnd, LM_QUERYITEMCOUNT, nullptr, nullptr);
                    QMSG qmsg;
                    while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
                    std::exit(0);
                }),
                ::testing::ExitedWithCode(0), "WM_CREATE(.|\n)*LM_QUERYITEMCOUNT(.|\n)*WM_USER\\+9");
    // Keeps the setting from reaching tests that run later in this process.
    unsetenv("VANTREL_TRACE_MESSAGES");
}

}  // namespace
