// SPDX-License-Identifier: Apache-2.0
// Messages across threads: sends that wait for the owner's answer, and two
// threads that send to each other.
#include "pm/pm.h"
#include "pm_test_support.h"
#include "support/message_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A small window class answers with arithmetic, so a result shows which message ran and with what
// argument. CreateEcho makes such a window on the calling thread, and the tests send to it from
// another thread while the owner pumps its queue. Handles and ready flags pass between threads
// through atomics, and plain locals are read only after the join. The later tests cover a thread
// that has ended and a queue that has no window.
constexpr ULONG WM_DOUBLE = WM_USER + 1;
constexpr ULONG WM_ASK_PEER = WM_USER + 2;
constexpr ULONG WM_ANSWER = WM_USER + 3;

// The worker stores its window here before it sets workerReady, so the main thread finds a real
// handle once its wait loop ends.
std::atomic<HWND> peerOfMain{0};
std::atomic<HWND> peerOfWorker{0};

// WM_ASK_PEER adds nothing itself: it hands mp1 on to the window in mp2 and returns that window's
// answer, so 100 comes back as 101.
MRESULT EchoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_DOUBLE:
            return MRFROMLONG(LONGFROMMP(mp1) * 2);
        case WM_ANSWER:
            return MRFROMLONG(LONGFROMMP(mp1) + 1);
        case WM_ASK_PEER: {
            // Sends back to the other thread while that thread waits for us.
            HWND peer = HWNDFROMMP(mp2);
            return WinSendMsg(peer, WM_ANSWER, mp1, nullptr);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

HWND CreateEcho(HAB hab) {
    WinRegisterClass(hab, "Echo", EchoProc, 0, 0);
    // The window belongs to the thread that calls this, and that thread then runs EchoProc for
    // messages sent from elsewhere.
    return WinCreateWindow(HWND_OBJECT, "Echo", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
}

TEST(CrossThread, SendReturnsTheOwnersResult) {
    HAB hab = pmtest::StartHeadless();
    ASSERT_NE(hab, 0u);
    HWND mainWindow = CreateEcho(hab);
    std::atomic<bool> done{false};
    ULONG result = 0;
    std::thread worker([&] {
        // A thread without a queue can still send and wait.
        result = LONGFROMMR(WinSendMsg(mainWindow, WM_DOUBLE, MPFROMLONG(21), nullptr));
        done = true;
        // Posted after the result is stored. WM_QUIT makes WinGetMsg return FALSE; without it the
        // main thread would never reach the join.
        WinPostMsg(mainWindow, WM_QUIT, nullptr, nullptr);
    });
    // The loop has to come before the join: the worker's send is answered while this thread pumps,
    // so joining first would leave both waiting.
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    worker.join();
    EXPECT_TRUE(done);
    EXPECT_EQ(result, 42u);
}

TEST(CrossThread, TwoThreadsThatSendToEachOtherDoNotDeadlock) {
    HAB hab = pmtest::StartHeadless();
    HWND mainWindow = CreateEcho(hab);
    peerOfWorker = mainWindow;
    std::atomic<bool> workerReady{false};
    std::atomic<ULONG> workerResult{0};
    std::thread worker([&] {
        HAB whab = WinInitialize(0);
        HMQ whmq = WinCreateMsgQueue(whab, 0);
        HWND workerWindow = CreateEcho(whab);
        peerOfMain = workerWindow;
        workerReady = true;
        // The worker asks the main thread, which asks the worker back.
        workerResult = LONGFROMMR(WinSendMsg(mainWindow, WM_ASK_PEER, MPFROMLONG(100), MPFROMHWND(workerWindow)));
        // Keeps the worker answering the main thread's remaining requests until WM_QUIT arrives.
        QMSG qmsg;
        while (WinGetMsg(whab, &qmsg, 0, 0, 0)) WinDispatchMsg(whab, &qmsg);
        WinDestroyWindow(workerWindow);
        WinDestroyMsgQueue(whmq);
        WinTerminate(whab);
    });
    while (!workerReady) std::this_thread::yield();
    // Meanwhile the main thread asks the worker, which asks the main thread back.
    ULONG mainResult = 0;
    // Each round crosses twice: i goes to the worker, which sends WM_ANSWER back to mainWindow
    // while this thread still waits. So 0 gives 1 and 99 gives 100.
    for (int i = 0; i < 100; ++i) {
        mainResult = LONGFROMMR(WinSendMsg(peerOfMain, WM_ASK_PEER, MPFROMLONG(i), MPFROMHWND(mainWindow)));
        EXPECT_EQ(mainResult, static_cast<ULONG>(i + 1));
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    }
    // Let the worker's own request through, then end it.
    for (int spins = 0; workerResult == 0 && spins < 100000; ++spins) {
        QMSG qmsg;
        // WinPeekMsg does not wait for a message, so the spin limit can end the loop. A
        // workerResult of 0 means no answer yet, as the right one is 101.
        if (WinPeekMsg(hab, &qmsg, 0, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
        std::this_thread::yield();
    }
    EXPECT_EQ(workerResult, 101u);
    WinPostMsg(peerOfMain, WM_QUIT, nullptr, nullptr);
    worker.join();
}

TEST(CrossThread, SendToAThreadThatEndedReturnsZero) {
    HAB hab = pmtest::StartHeadless();
    ASSERT_NE(hab, 0u);
    std::atomic<HWND> orphan{0};
    std::thread worker([&] {
        HAB whab = WinInitialize(0);
        HMQ whmq = WinCreateMsgQueue(whab, 0);
        orphan = CreateEcho(whab);
        // The window is not destroyed first, so its handle outlives both the queue and the thread.
        WinDestroyMsgQueue(whmq);
        WinTerminate(whab);
    });
    worker.join();
    // A live window would have answered 6.
    EXPECT_EQ(WinSendMsg(orphan, WM_DOUBLE, MPFROMLONG(3), nullptr), nullptr);
    EXPECT_FALSE(WinPostMsg(orphan, WM_DOUBLE, nullptr, nullptr));
}

}  // namespace

namespace {

TEST(CrossThread, QueueMessagesReachAThreadWithNoWindows) {
    HAB hab = pmtest::StartHeadless();
    ASSERT_NE(hab, 0u);
    std::atomic<HMQ> workerQueue{0};
    testsupport::MessageRecord received;
    std::thread worker([&] {
        HAB whab = WinInitialize(0);
        HMQ whmq = WinCreateMsgQueue(whab, 0);
        // Published only once the queue exists; the main thread takes 0 as not ready.
        workerQueue = whmq;
        QMSG qmsg;
        while (WinGetMsg(whab, &qmsg, 0, 0, 0)) received.Add(qmsg);
        WinDestroyMsgQueue(whmq);
        WinTerminate(whab);
    });
    while (!workerQueue) std::this_thread::yield();
    EXPECT_TRUE(WinPostQueueMsg(workerQueue, WM_USER + 5, nullptr, nullptr));
    EXPECT_TRUE(WinPostQueueMsg(workerQueue, WM_QUIT, nullptr, nullptr));
    worker.join();
    // WM_QUIT ends the worker's loop before Add is reached, so just the one message is recorded,
    // with no window handle.
    EXPECT_TRUE(testsupport::IsSequence(received.All(), {{.msg = WM_USER + 5, .hwnd = 0}}));
    EXPECT_FALSE(WinPostQueueMsg(workerQueue, WM_USER + 5, nullptr, nullptr)) << "the queue is gone";
}

}  // namespace
