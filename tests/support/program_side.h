// SPDX-License-Identifier: Apache-2.0
// The program's side of a robot test. On a thread of its own the window
// system starts, a client window with its blocks and an owner window are
// made, and a scene (the program's operation) runs; then that thread keeps
// its queue running, so posted commands arrive, until the test finishes it.
// The test's own thread acts and looks as the user does, through the robot.
#pragma once

#include "pm/robot/robot.h"
#include "pm/pm_test_support.h"
#include "support/client_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace programtest {

class ProgramSide {
public:
    using Scene = std::function<void(ClientWindow& window, OwnerWindow& owner)>;

    // Fields of the owner window, and how the client window is made.
    explicit ProgramSide(std::initializer_list<USHORT> ownerFields = {}, ClientWindowOptions options = {})
        : ownerFields_(ownerFields), options_(options) {}
    ~ProgramSide() { Finish(); }

    // Starts the thread; `scene` runs there once the windows are made.
    void Run(Scene scene) {
        thread_.emplace([this, scene = std::move(scene)] {
            AppState.hab = pmtest::StartHeadless(&AppState.hmq);
            hmq_ = AppState.hmq;
            {
                ClientWindow window(options_);
                EXPECT_TRUE(window.ready) << "the client window or its blocks could not be made";
                OwnerWindow owner(ownerFields_);
                owner_ = owner.hwnd;
                if (window.ready) scene(window, owner);
                sceneDone_ = true;
                pmtest::RunMessageLoop(AppState.hab);
            }
            WinDestroyMsgQueue(AppState.hmq);
            WinTerminate(AppState.hab);
        });
    }

    // Waits until the scene has returned and what it posted has been handled.
    bool WaitForScene() {
        return pm::robot::WaitUntil([this] { return sceneDone_.load(); }) && pm::robot::WaitIdle();
    }
    // Ends the program's thread (its windows go with it).
    void Finish() {
        if (!thread_) return;
        pm::robot::WaitUntil([this] { return hmq_.load() != 0; });
        WinPostQueueMsg(hmq_, WM_QUIT, nullptr, nullptr);
        thread_.reset();
    }
    HWND Owner() const { return owner_; }

private:
    std::vector<USHORT> ownerFields_;
    ClientWindowOptions options_;
    std::atomic<bool> sceneDone_ = false;
    std::atomic<HMQ> hmq_ = 0;
    std::atomic<HWND> owner_ = 0;
    std::optional<pmtest::ProgramThread> thread_;
};

}  // namespace programtest
