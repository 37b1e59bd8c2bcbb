// SPDX-License-Identifier: Apache-2.0
// A small top-level window of the tests' own that owns the controls under
// test and records what they tell it, run on a program thread while the test
// acts as the user through the robot.
#pragma once

#include "pm/robot/robot.h"
#include "pm/pm.h"
#include "pm_test_support.h"
#include "support/message_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pmtest {

inline constexpr const char* kOwnerTitle = "Control owner";

// The owner window on its program thread. `build` runs on that thread with
// the owner's handle and creates the controls; the window is shown after it.
// The destructor closes the window and joins the thread.
class OwnerWindow {
public:
    using Build = std::function<void(HAB hab, HWND owner)>;
    // A hook on the owner's procedure: WM_CONTROL, WM_COMMAND, WM_HELP and key
    // presses are logged first, then given to it.
    using Reaction = std::function<void(HWND owner, ULONG msg, MPARAM mp1, MPARAM mp2)>;

    explicit OwnerWindow(Build build, Reaction reaction = {}) {
        Current() = this;
        reaction_ = std::move(reaction);
        program_ = std::make_unique<ProgramThread>([build = std::move(build)] {
            HAB hab = StartHeadless();
            WinRegisterClass(hab, "TestOwner", OwnerProc, 0, 0);
            HWND owner = WinCreateWindow(HWND_DESKTOP, "TestOwner", kOwnerTitle, 0, 100, 100, 420, 240, 0, HWND_TOP, 0,
                                         nullptr, nullptr);
            build(hab, owner);
            WinShowWindow(owner, TRUE);
            RunMessageLoop(hab);
            WinDestroyWindow(owner);
        });
        hwnd_ = pm::robot::WaitForWindow(kOwnerTitle);
    }
    ~OwnerWindow() {
        if (hwnd_) WinPostMsg(hwnd_, WM_CLOSE, nullptr, nullptr);
        program_.reset();
        Current() = nullptr;
    }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND Control(USHORT id) const { return WinWindowFromID(hwnd_, id); }
    // What the owner received from its controls, in order.
    testsupport::MessageRecord& log() { return log_; }

private:
    static OwnerWindow*& Current() {
        static OwnerWindow* current = nullptr;
        return current;
    }
    static MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        OwnerWindow* self = Current();
        bool keyPress = msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP);
        if (self && (msg == WM_CONTROL || msg == WM_COMMAND || msg == WM_HELP || keyPress)) {
            self->log_.Add(hwnd, msg, mp1, mp2);
            if (self->reaction_) self->reaction_(hwnd, msg, mp1, mp2);
            return nullptr;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    Reaction reaction_;
    testsupport::MessageRecord log_;
    std::unique_ptr<ProgramThread> program_;
    HWND hwnd_ = 0;
};

// A control of the owner, as a dialog template would make it.
inline HWND AddControl(HWND owner, const char* cls, USHORT id, const char* text, ULONG style, LONG x, LONG y, LONG cx,
                       LONG cy) {
    return WinCreateWindow(owner, cls, text, style | WS_VISIBLE, x, y, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
}

}  // namespace pmtest
