// SPDX-License-Identifier: Apache-2.0
// Waking the display's thread: a driver that pumps native events is woken
// through its Wake whenever another thread gives that thread work, and never
// while the waking thread holds the layer's lock.
#include "pm/driver.h"
#include "pm/driver_calls.h"
#include "pm/pm.h"
#include "pm/robot/robot.h"
#include "pm_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A pumping driver whose Pump returns only when woken, however long the layer
// lets it wait, so that a wake the layer forgets shows as a pump that gave up.
class WakeCheckingDriver final : public pm::DisplayDriver {
public:
    bool Open(std::string&) override { return true; }
    LONG ScreenWidth() const override { return 1024; }
    LONG ScreenHeight() const override { return 768; }
    bool NeedsPump() const override { return true; }
    void Pump(std::chrono::milliseconds) override {
        std::unique_lock lock(mutex_);
        if (!woken_.wait_for(lock, 10s, [this] { return wake_; })) ++unwokenPumps;
        wake_ = false;
    }
    void Wake() override {
        if (pm::HoldsLayerLock()) ++wakesUnderLock;
        ++wakes;
        std::lock_guard lock(mutex_);
        wake_ = true;
        woken_.notify_all();
    }

    std::atomic<int> wakes{0};
    std::atomic<int> wakesUnderLock{0};
    std::atomic<int> unwokenPumps{0};

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wake_ = false;
};

WakeCheckingDriver* driver = nullptr;

constexpr ULONG WM_COUNT = WM_USER + 1;
constexpr ULONG WM_DOUBLE = WM_USER + 2;
constexpr ULONG WM_ASK_WORKER = WM_USER + 3;

std::atomic<int> counted{0};
std::atomic<HWND> workerWindow{0};

MRESULT CountingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COUNT:
            ++counted;
            return nullptr;
        case WM_DOUBLE:
            return MRFROMLONG(LONGFROMMP(mp1) * 2);
        case WM_ASK_WORKER:
            // The display's thread waits for the worker's answer in Pump.
            counted += LONGFROMMR(WinSendMsg(workerWindow, WM_DOUBLE, mp1, nullptr));
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

HAB Start(HMQ* hmq) {
    HAB hab = WinInitialize(0);
    *hmq = WinCreateMsgQueue(hab, 0);
    return hab;
}

HWND CreateCounter(HAB hab) {
    WinRegisterClass(hab, "Counter", CountingProc, 0, 0);
    return WinCreateWindow(HWND_OBJECT, "Counter", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
}

TEST(DriverWake, EveryWayOfGivingTheDisplaysThreadWorkWakesItOutsideTheLock) {
    unsetenv("VANTREL_DISPLAY");  // the factory below stands for the real display
    pm::MakeSdlDriver = [] {
        auto made = std::make_unique<WakeCheckingDriver>();
        driver = made.get();
        return std::unique_ptr<pm::DisplayDriver>(std::move(made));
    };
    std::atomic<HWND> window{0};
    std::atomic<HMQ> queue{0};
    pmtest::ProgramThread program([&] {
        HMQ hmq = 0;
        HAB hab = Start(&hmq);
        window = CreateCounter(hab);
        queue = hmq;
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, 0, 0, 0)) {
            if (qmsg.hwnd == 0 && qmsg.msg == WM_COUNT) ++counted;
            WinDispatchMsg(hab, &qmsg);
        }
        WinDestroyWindow(window);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    // The program's thread opens the display, so it is the one the driver pumps on.
    ASSERT_TRUE(pm::robot::WaitUntil([&] { return window != 0; }));
    std::thread worker([] {
        HMQ hmq = 0;
        HAB hab = Start(&hmq);
        workerWindow = CreateCounter(hab);
        pmtest::RunMessageLoop(hab);
        WinDestroyWindow(workerWindow);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    });
    ASSERT_TRUE(pm::robot::WaitUntil([] { return workerWindow != 0; }));
    ASSERT_NE(driver, nullptr);

    WinPostMsg(window, WM_COUNT, nullptr, nullptr);
    EXPECT_TRUE(pm::robot::WaitUntil([] { return counted == 1; })) << "a message posted to its window";
    WinPostQueueMsg(queue, WM_COUNT, nullptr, nullptr);
    EXPECT_TRUE(pm::robot::WaitUntil([] { return counted == 2; })) << "a message posted to its queue";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(window, WM_DOUBLE, MPFROMLONG(21), nullptr)), 42) << "a message sent to it";
    WinPostMsg(window, WM_ASK_WORKER, MPFROMLONG(4), nullptr);
    EXPECT_TRUE(pm::robot::WaitUntil([] { return counted == 10; })) << "the answer to a message it sent";

    WinPostMsg(workerWindow, WM_QUIT, nullptr, nullptr);
    worker.join();
    WinPostMsg(window, WM_QUIT, nullptr, nullptr);
    program.Join();
    EXPECT_GE(driver->wakes, 4);
    EXPECT_EQ(driver->wakesUnderLock, 0);
    EXPECT_EQ(driver->unwokenPumps, 0);
}

}  // namespace
