// SPDX-License-Identifier: Apache-2.0
// The clipboard as a program reads it: one thread at a time holds it open,
// and the text comes in a segment that the clipboard takes back at the close.
#include "control_owner.h"
#include "kernel/dos.h"
#include "pm/driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using pmtest::OwnerWindow;

// Opens, reads and closes the clipboard from the test's own thread, with text put there directly
// through pm::Driver(). Each test first makes an OwnerWindow without controls, whose program
// thread starts the headless layer. The first test follows one thread through the calls in and out
// of order; the second lets two threads compete for the open.
TEST(Clipboard, TheTextComesInASegmentThatTheCloseTakesBack) {
    OwnerWindow owner([](HAB, HWND) {});
    HAB hab = WinInitialize(0);
    pm::Driver()->SetClipboard("copied text\nsecond line");
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u) << "not open";
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT + 1), 0u) << "no such format";
    ULONG text = WinQueryClipbrdData(hab, CF_TEXT);
    ASSERT_NE(text, 0u);
    EXPECT_STREQ(static_cast<const char*>(FarToPointer(text)), "copied text\nsecond line");
    EXPECT_TRUE(WinCloseClipbrd(hab));
    EXPECT_EQ(FarToPointer(text), nullptr) << "the segment is freed";
    EXPECT_FALSE(WinCloseClipbrd(hab)) << "closed already";

    pm::Driver()->SetClipboard("");
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u) << "no text";
    EXPECT_TRUE(WinCloseClipbrd(hab));
    WinTerminate(hab);
}

TEST(Clipboard, AnotherThreadsOpenWaitsForTheClose) {
    OwnerWindow owner([](HAB, HWND) {});
    HAB hab = WinInitialize(0);
    ASSERT_TRUE(WinOpenClipbrd(hab));
    std::atomic<bool> opened{false};
    std::thread other([&] {
        HAB its = WinInitialize(0);
        EXPECT_TRUE(WinOpenClipbrd(its));
        opened = true;
        EXPECT_TRUE(WinCloseClipbrd(its));
        WinTerminate(its);
    });
    // Gives the other thread time to reach its open. However the threads are scheduled, `opened`
    // must still be false here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(opened) << "it waits while this thread holds the clipboard";
    // The close must come before the join: the other thread waits in its open until then, and a
    // join first would never return.
    EXPECT_TRUE(WinCloseClipbrd(hab));
    other.join();
    EXPECT_TRUE(opened);
    WinTerminate(hab);
}

}  // namespace
