// Shared set-up for window-system tests: a headless display, a thread with an
// anchor block and a queue, and a program thread for robot tests; with them
// the record of the messages windows received (support/message_record.h).
#pragma once

#include "pm/pm.h"
#include "support/message_record.h"

#include <cstdlib>
#include <functional>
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
// its dialog).
class ProgramThread {
public:
    explicit ProgramThread(std::function<void()> body) : thread_([body = std::move(body)] { body(); }) {}
    ~ProgramThread() {
        if (thread_.joinable()) thread_.join();
    }
    void Join() { thread_.join(); }
    ProgramThread(const ProgramThread&) = delete;
    ProgramThread& operator=(const ProgramThread&) = delete;

private:
    std::thread thread_;
};

// Runs a message loop on the calling thread until WM_QUIT.
inline void RunMessageLoop(HAB hab) {
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

}  // namespace pmtest
