// SPDX-License-Identifier: Apache-2.0
// Anchor blocks and message queues: a thread's entry into the window system.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"
#include "pm/gfx/scale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pm {

std::unique_ptr<DisplayDriver> (*MakeSdlDriver)() = nullptr;

namespace {

// The driver lives as long as the process. It is opened once, under its own
// mutex (taken before LayerMutex(), never while that is held, as a driver's
// Open must not run under the layer's lock), and published atomically with
// its thread: Driver(), IsDriverThread() and DriverNeedsPump() are read from
// any thread without a lock.
std::mutex& DriverOpenMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unique_ptr<DisplayDriver>& DriverSlot() {
    static std::unique_ptr<DisplayDriver> driver;
    return driver;
}
std::atomic<DisplayDriver*> openDriver{nullptr};
std::atomic<std::thread::id> driverThread{};
std::atomic<bool> driverNeedsPump{false};

// Under LayerMutex().
ThreadContext* driverThreadContext = nullptr;
HMQ nextQueueHandle = 0x00010001;
std::map<HMQ, MessageQueue*> liveQueues;

// Opens the display on the first WinInitialize of the process.
bool OpenDriverOnce() {
    std::lock_guard open(DriverOpenMutex());
    if (openDriver) return true;
    const char* choice = std::getenv("VANTREL_DISPLAY");
    std::unique_ptr<DisplayDriver> driver;
    if (choice && std::strcmp(choice, "headless") == 0) {
        driver = MakeHeadlessDriver();
    } else if (MakeSdlDriver) {
        driver = MakeSdlDriver();
    } else {
        std::fprintf(stderr, "vantrel: no display driver is built in; set VANTREL_DISPLAY=headless\n");
        return false;
    }
    std::string error;
    if (!driver->Open(error)) {
        std::fprintf(stderr, "vantrel: cannot open the display: %s\n", error.c_str());
        return false;
    }
    gfx::SetDisplayScale(driver->Scale());
    driverNeedsPump = driver->NeedsPump();
    auto& slot = DriverSlot();
    slot = std::move(driver);
    driverThread = std::this_thread::get_id();
    {
        LayerLock lock(LayerMutex());
        RegisterBuiltinClasses();
    }
    openDriver = slot.get();
    return true;
}

}  // namespace

DisplayDriver* Driver() { return openDriver; }

MessageQueue* FindQueueLocked(HMQ hmq) {
    auto it = liveQueues.find(hmq);
    return it == liveQueues.end() ? nullptr : it->second;
}
ThreadContext* DriverThreadLocked() { return driverThreadContext; }
bool IsDriverThread() { return std::this_thread::get_id() == driverThread; }
bool DriverNeedsPump() { return driverNeedsPump; }

}  // namespace pm

using namespace pm;

HAB WinInitialize(USHORT) {
    CritSecGate();
    if (!OpenDriverOnce()) return 0;
    LayerLock lock(LayerMutex());
    ThreadContext& thread = CurrentThread();
    thread.isDriverThread = IsDriverThread();
    if (thread.isDriverThread) driverThreadContext = &thread;
    if (thread.hab == 0) thread.hab = thread.tid;
    return thread.hab;
}

BOOL WinTerminate(HAB hab) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    ThreadContext& thread = CurrentThread();
    if (hab == 0 || thread.hab != hab) return FALSE;
    thread.hab = 0;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, SHORT) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    ThreadContext& thread = CurrentThread();
    if (hab == 0 || thread.hab != hab) return 0;
    if (thread.queue) return 0;  // one queue per thread
    auto queue = std::make_shared<MessageQueue>();
    queue->hmq = nextQueueHandle++;
    queue->owner = &thread;
    thread.queue = queue;
    liveQueues[queue->hmq] = queue.get();
    return queue->hmq;
}

namespace pm {
// Answers every message still waiting for this queue, so no sender hangs.
void ReleaseSentMessagesLocked(MessageQueue& queue) {
    for (auto& sent : queue.sent) {
        sent->result = nullptr;
        sent->done = true;
        WakeThreadLocked(sent->sender);
    }
    queue.sent.clear();
}

// The thread leaves the window system: its queue is closed and its windows
// answer nothing from now on.
void DetachThreadLocked(ThreadContext& thread) {
    if (thread.queue) {
        liveQueues.erase(thread.queue->hmq);
        thread.queue->destroyed = true;
        thread.queue->owner = nullptr;
        ReleaseSentMessagesLocked(*thread.queue);
        thread.queue.reset();
    }
    for (HWND hwnd : AllWindowsLocked()) {
        Window* w = FindWindowLocked(hwnd);
        if (w->thread == &thread) w->thread = nullptr;
    }
    NoteSettledLocked();  // a thread that is gone counts as idle
}

ThreadContext::~ThreadContext() {
    LayerLock lock(LayerMutex());
    if (driverThreadContext == this) driverThreadContext = nullptr;
    DetachThreadLocked(*this);
}

}  // namespace pm

BOOL WinDestroyMsgQueue(HMQ hmq) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    ThreadContext& thread = CurrentThread();
    if (!thread.queue || thread.queue->hmq != hmq) return FALSE;
    DetachThreadLocked(thread);
    return TRUE;
}
