// SPDX-License-Identifier: Apache-2.0
// Shared set-up for window-system tests: a headless display, a thread with an
// anchor block and a queue, and a program thread for robot tests; with them
// the record of the messages windows received (support/message_record.h).
#pragma once

#include "pm/pm.h"
#include "support/message_record.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace pmtest {

inline HAB StartHeadless(HMQ* hmq = nullptr) {
    setenv("VANTREL_DISPLAY", "headless", 0);  // a run on real windows sets it to sdl
    HAB hab = WinInitialize(0);
    HMQ queue = WinCreateMsgQueue(hab, 0);
    if (hmq) *hmq = queue;
    return hab;
}

// The program under test, on a thread of its own, while the test's thread acts
// as the user through the robot. The body makes the first WinInitialize of the
// process, so its thread is the one the display belongs to. Joined on
// destruction: the test must make the body end (close its window, dismiss
// its dialog). A test that failed before it could, or a body that never
// ends, would wait for the thread until ctest's time limit, with nothing said
// of why: the process ends at once instead, saying so, with the failure
// already reported.
class ProgramThread {
public:
    explicit ProgramThread(std::function<void()> body)
        : thread_([this, body = std::move(body)] {
              body();
              std::lock_guard lock(mutex_);
              ended_ = true;
              endedSignal_.notify_all();
          }) {}
    ~ProgramThread() {
        if (thread_.joinable()) Join();
    }
    void Join() {
        // Closing may take a few seconds under the sanitizers on a busy machine.
        const auto limit = ::testing::Test::HasFailure() ? std::chrono::seconds(10) : std::chrono::seconds(60);
        std::unique_lock lock(mutex_);
        if (!endedSignal_.wait_for(lock, limit, [this] { return ended_; })) {
            std::fprintf(stderr, "The program's thread did not end within %lld s of the test's end%s.\n",
                         static_cast<long long>(limit.count()),
                         ::testing::Test::HasFailure() ? ", which had failed" : "");
            std::fflush(nullptr);
            std::_Exit(1);
        }
        lock.unlock();
        thread_.join();
    }
    ProgramThread(const ProgramThread&) = delete;
    ProgramThread& operator=(const ProgramThread&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable endedSignal_;
    bool ended_ = false;
    std::thread thread_;  // last: it may run as soon as it is made
};

// Runs a message loop on the calling thread until WM_QUIT.
inline void RunMessageLoop(HAB hab) {
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

}  // namespace pmtest
