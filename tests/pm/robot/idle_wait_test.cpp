// SPDX-License-Identifier: Apache-2.0
// The robot's wait for an idle program: it ends when the program's thread
// waits for messages with nothing left to do, and not before.
#include "pm/pm.h"
#include "pm/pm_test_support.h"
#include "pm/robot/robot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

namespace robot = pm::robot;

constexpr ULONG WM_CHAIN = WM_USER + 1;
constexpr ULONG WM_ASK_WORKER = WM_USER + 2;
constexpr ULONG WM_HOLD = WM_USER + 3;

// Written by the program's thread alone and read by the test once the robot
// says the program is idle: plain ints, so that ThreadSanitizer checks that
// the robot's wait orders them.
int linksLeft = -1;
int answer = 0;

std::atomic<HWND> workerWindow{0};
std::atomic<bool> workerAsked{false};

// Lets the worker's window answer only when the test says so.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    void Pass() {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
} gate;

MRESULT ProgramProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CHAIN:
            // Each link posts the next to this window: the queue is empty for
            // a moment between them, while the program is not yet waiting.
            linksLeft = LONGFROMMP(mp1);
            if (linksLeft > 0) WinPostMsg(hwnd, WM_CHAIN, MPFROMLONG(linksLeft - 1), nullptr);
            return nullptr;
        case WM_ASK_WORKER:
            answer = LONGFROMMR(WinSendMsg(workerWindow, WM_HOLD, nullptr, nullptr));
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT WorkerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_HOLD) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    workerAsked = true;
    gate.Pass();
    return MRFROMLONG(7);
}

// A thread's life in the window system: an object window of the class,
// shown to the test through `window`, and its messages until WM_QUIT.
void RunObjectWindow(const char* className, PFNWP proc, std::atomic<HWND>& window) {
    HMQ hmq = 0;
    HAB hab = pmtest::StartHeadless(&hmq);
    WinRegisterClass(hab, className, proc, 0, 0);
    HWND hwnd = WinCreateWindow(HWND_OBJECT, className, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    window = hwnd;
    pmtest::RunMessageLoop(hab);
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

class IdleWait : public ::testing::Test {
protected:
    void SetUp() override {
        program_ =
            std::make_unique<pmtest::ProgramThread>([this] { RunObjectWindow("Program", ProgramProc, window_); });
        // The program's thread opens the display first, so it is the one the
        // robot waits for.
        ASSERT_TRUE(robot::WaitUntil([this] { return window_ != 0; }));
        worker_ = std::thread([] { RunObjectWindow("Worker", WorkerProc, workerWindow); });
        ASSERT_TRUE(robot::WaitUntil([] { return workerWindow != 0; }));
    }
    void TearDown() override {
        gate.Open();
        WinPostMsg(workerWindow, WM_QUIT, nullptr, nullptr);
        worker_.join();
        WinPostMsg(window_, WM_QUIT, nullptr, nullptr);
        program_->Join();
    }

    std::atomic<HWND> window_{0};
    std::unique_ptr<pmtest::ProgramThread> program_;
    std::thread worker_;
};

TEST_F(IdleWait, EndsOnlyAfterAChainOfMessagesTheProgramPostsItself) {
    ASSERT_TRUE(WinPostMsg(window_, WM_CHAIN, MPFROMLONG(200), nullptr));
    ASSERT_TRUE(robot::WaitIdle());
    EXPECT_EQ(linksLeft, 0);
}

TEST_F(IdleWait, DoesNotEndWhileTheProgramWaitsForAnotherThreadsAnswer) {
    ASSERT_TRUE(WinPostMsg(window_, WM_ASK_WORKER, nullptr, nullptr));
    ASSERT_TRUE(robot::WaitUntil([] { return workerAsked.load(); }));
    EXPECT_FALSE(robot::WaitIdle(300)) << "the program waits for an answer, not for messages";
    gate.Open();
    ASSERT_TRUE(robot::WaitIdle());
    EXPECT_EQ(answer, 7);
}

}  // namespace
