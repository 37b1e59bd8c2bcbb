// What the dialog and message box robot tests share: the program on its own
// thread with the test's resources, an owner window that counts what reaches
// it, and a record of the messages a dialog procedure saw.
#pragma once

#include "pm/robot/robot.h"
#include "pm/pm.h"
#include "pm/resource.h"
#include "pm_test_support.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace pmtest {

// Messages a dialog procedure saw, read by the test's thread meanwhile.
class MessageLog {
public:
    void Add(ULONG msg, ULONG mp1) {
        std::lock_guard lock(mutex_);
        entries_.push_back({0, msg, mp1, 0});
    }
    // The low words of mp1 of every message `msg`, in order.
    std::vector<USHORT> Ids(ULONG msg) const {
        std::lock_guard lock(mutex_);
        std::vector<USHORT> ids;
        for (const Received& r : entries_) {
            if (r.msg == msg) ids.push_back(static_cast<USHORT>(r.mp1 & 0xFFFF));
        }
        return ids;
    }
    bool Saw(ULONG msg) const { return !Ids(msg).empty(); }
    std::vector<ULONG> Messages() const {
        std::lock_guard lock(mutex_);
        std::vector<ULONG> messages;
        for (const Received& r : entries_) messages.push_back(r.msg);
        return messages;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Received> entries_;
};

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
