// SPDX-License-Identifier: Apache-2.0
// What the dialog and message box robot tests share: the program on its own
// thread with the test's resources, an owner window that counts what reaches
// it.
#pragma once

#include "pm/robot/robot.h"
#include "pm/pm.h"
#include "pm/resource.h"
#include "pm_test_support.h"

#include <atomic>
#include <functional>
#include <memory>

namespace pmtest {

// A top-level window that stands for the program's main window and counts
// the clicks and keys that reach it.
inline std::atomic<int> ownerClicks{0};
inline std::atomic<int> ownerKeys{0};
inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_BUTTON1DOWN) ++ownerClicks;
    if (msg == WM_CHAR && !(SHORT1FROMMP(mp1) & KC_KEYUP)) ++ownerKeys;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
inline HWND CreateOwner(HAB hab) {
    WinRegisterClass(hab, "TestOwner", OwnerProc, 0, 0);
    HWND owner = WinCreateWindow(HWND_DESKTOP, "TestOwner", "Owner", WS_VISIBLE, 20, 20, 200, 120, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, owner);
    return owner;
}

// The program under test: the headless display on the program's thread, the
// test's resources as the program's own; `body` runs there.
inline std::unique_ptr<ProgramThread> StartProgram(const pm::ResourceModule* resources, std::function<void(HAB)> body) {
    return std::make_unique<ProgramThread>([resources, body = std::move(body)] {
        HAB hab = StartHeadless();
        pm::UseProgramResources(resources);
        body(hab);
    });
}

}  // namespace pmtest
