// SPDX-License-Identifier: Apache-2.0
// The layer's shared tables: windows, classes, thread contexts, hooks.
#include "pm/core.h"
#include "kernel/dos.h"
#include "pm/driver.h"

#include <atomic>

namespace pm {

namespace {

// Owns every registered window; `topLevelOrder` holds bare handles, so removal has to clear both.
struct WindowTable {
    std::map<HWND, std::unique_ptr<Window>> windows;
    // Handles count up from here and are never reused, so a stale handle never
    // names a window again.
    HWND nextHandle = 0x80000100;
    std::vector<HWND> topLevelOrder;
};

WindowTable& Table() {
    static WindowTable table;
    return table;
}

std::map<std::string, WindowClass>& Classes() {
    static std::map<std::string, WindowClass> classes;
    return classes;
}

// Set under the lock when this thread has woken the driver's thread, which
// must hear of it through the driver once the lock is free.
thread_local bool driverWakeOwed = false;
thread_local bool holdsLayerLock = false;

// Must run with the layer lock free, since it calls into the driver. The flag is cleared first, so
// one debt leads to one wake.
void MakeOwedDriverWake() {
    if (!driverWakeOwed) return;
    driverWakeOwed = false;
    if (DisplayDriver* driver = Driver()) driver->Wake();
}

}  // namespace

std::mutex& LayerMutex() {
    static std::mutex mutex;
    return mutex;
}

LayerLock::LayerLock(std::mutex& mutex) : lock_(mutex) { holdsLayerLock = true; }

void LayerLock::lock() {
    lock_.lock();
    holdsLayerLock = true;
}

// The mutex is released before the owed wake is made, so the driver is not called under this lock.
void LayerLock::unlock() {
    holdsLayerLock = false;
    lock_.unlock();
    MakeOwedDriverWake();
}

bool HoldsLayerLock() { return holdsLayerLock; }

// May return before the deadline with nothing changed, so callers must test their condition again.
// An owed wake is paid by unlocking; as other threads may have changed the state meanwhile, it
// returns instead of sleeping on an outdated check. A deadline of max() means no time limit.
void LayerLock::WaitUntil(std::condition_variable& condition, std::chrono::steady_clock::time_point deadline) {
    if (driverWakeOwed) {
        unlock();
        lock();
        return;
    }
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        condition.wait(lock_);
    } else {
        condition.wait_until(lock_, deadline);
    }
}

Settling& LayerSettling() {
    static Settling settling;
    return settling;
}

void NoteSettledLocked() {
    Settling& settling = LayerSettling();
    ++settling.count;
    settling.changed.notify_all();
}

// Each thread gets its own context, which dies with the thread; the id is filled in on the first
// call.
ThreadContext& CurrentThread() {
    thread_local ThreadContext context;
    if (context.tid == 0) context.tid = CurrentThreadId();
    return context;
}

// The table keeps ownership: the pointer is good only until RemoveWindowLocked takes the window
// out. An unknown or stale handle gives null.
Window* FindWindowLocked(HWND hwnd) {
    auto& windows = Table().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

HWND NewHandleLocked() { return Table().nextHandle++; }

// Makes the table entry only; a place in the top-level order has to be set separately.
void AddWindowLocked(std::unique_ptr<Window> window) {
    HWND hwnd = window->hwnd;
    Table().windows.emplace(hwnd, std::move(window));
}

// Ownership passes to the caller, who decides when the window is destroyed. For a handle that is
// not in the top-level order, that erase does nothing.
std::unique_ptr<Window> RemoveWindowLocked(HWND hwnd) {
    auto& windows = Table().windows;
    auto it = windows.find(hwnd);
    if (it == windows.end()) return nullptr;
    auto window = std::move(it->second);
    windows.erase(it);
    auto& order = Table().topLevelOrder;
    std::erase(order, hwnd);
    return window;
}

// A snapshot of handles, in ascending order. If windows may go while the caller walks it, each
// handle must be looked up again.
std::vector<HWND> AllWindowsLocked() {
    std::vector<HWND> all;
    for (auto& [hwnd, w] : Table().windows) all.push_back(hwnd);
    return all;
}

std::vector<HWND>& TopLevelOrderLocked() { return Table().topLevelOrder; }

const WindowClass* FindClassLocked(const std::string& name) {
    auto& classes = Classes();
    auto it = classes.find(name);
    return it == classes.end() ? nullptr : &it->second;
}

void RegisterClassLocked(const WindowClass& cls) { Classes()[cls.name] = cls; }

// Takes the lock itself, so the caller must not hold it: the mutex is not recursive. The old state
// is moved out and destroyed only after unlocking, which keeps its destructor from running under
// the lock.
void SetControlState(HWND hwnd, std::unique_ptr<ControlState> state) {
    std::unique_ptr<ControlState> old;
    LayerLock lock(LayerMutex());
    if (Window* w = FindWindowLocked(hwnd)) {
        old = std::move(w->state);
        w->state = std::move(state);
    }
    lock.unlock();
}

// The lock is gone by the time the caller uses the pointer, which lasts only until the state is
// replaced or the window destroyed.
ControlState* GetControlState(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    return w ? w->state.get() : nullptr;
}

LayerHooks& Hooks() {
    static LayerHooks hooks;
    return hooks;
}

// Every window up to the desktop must be visible; a chain that ends at HWND_OBJECT or at a missing
// parent counts as not showing.
bool IsShowingLocked(const Window* w) {
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w->parent == HWND_DESKTOP) return true;
        if (w->parent == HWND_OBJECT) return false;
        w = FindWindowLocked(w->parent);
    }
    return false;
}

Window* TopLevelLocked(Window* w) {
    while (w && w->parent != HWND_DESKTOP && w->parent != HWND_OBJECT) {
        Window* parent = FindWindowLocked(w->parent);
        if (!parent) break;
        w = parent;
    }
    return w;
}

// Positions are relative to the parent, so they add up: a child at (10, 20) in a top-level window
// at (100, 50) gives (110, 70).
POINTL ScreenOriginLocked(const Window* w) {
    POINTL p{0, 0};
    while (w) {
        p.x += w->x;
        p.y += w->y;
        if (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT) break;
        w = FindWindowLocked(w->parent);
    }
    return p;
}

void WakeThreadLocked(ThreadContext* thread) {
    if (!thread) return;
    thread->wake.notify_all();
    // The driver's thread may be waiting for native events instead; it needs
    // no waking by itself, as it looks at its queue before it waits again.
    if (thread->isDriverThread && thread->thread != std::this_thread::get_id()) driverWakeOwed = true;
}

bool PostLocked(MessageQueue* queue, const QMSG& qmsg) {
    if (!queue || queue->destroyed) return false;
    queue->posted.push_back(qmsg);
    WakeThreadLocked(queue->owner);
    return true;
}

// Only marks the windows and wakes their threads; nothing is painted here. The recursion wakes the
// thread of each child too, and handles that no longer resolve are skipped.
void InvalidateLocked(Window* w, bool includeChildren) {
    if (!w) return;
    w->needsPaint = true;
    if (includeChildren) {
        for (HWND child : w->children) InvalidateLocked(FindWindowLocked(child), true);
    }
    WakeThreadLocked(w->thread);
}

}  // namespace pm
