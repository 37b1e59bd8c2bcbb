// SPDX-License-Identifier: Apache-2.0
// The window system's inner objects: windows, classes, per-thread queues, and
// the one lock that guards them.
//
// Threading rules, stated once here:
// - `LayerMutex()` guards every Window field, the window table, the class table,
//   every MessageQueue and ThreadContext field, and the layer's state kept in
//   its files: the queue table and driver thread's context (anchor.cpp), focus
//   and activation (focus.cpp), mouse capture and the input serial
//   (input.cpp), presentation spaces (paint.cpp), the switch list
//   (switch_list.cpp), the owners held by modal dialogs (dialog.cpp), the help
//   instances (help/manager.cpp) and the failures injected into window
//   creation and placement (windows.cpp, position.cpp). Any thread may take
//   it, and it is never held while a window procedure runs.
// - No driver call is made and no lock of a driver's is taken while it is
//   held. Any other lock taken under it must be a leaf: one that calls
//   nothing and is never held while LayerMutex() is taken. A thread that
//   must wake the driver's thread (which waits for native events in the
//   driver's Pump, not on its condition variable) notes it under the lock,
//   and LayerLock calls the driver's Wake when it lets the lock go
//   (WakeThreadLocked). A thread's condition variable is notified under the
//   lock: its context may be gone once the lock is free.
// - Set once and read without the lock: the driver (`Driver()`), its thread
//   id and whether it pumps, published atomically by the first WinInitialize
//   once the display is open (it opens under a mutex of its own, without
//   LayerMutex()), and the help manager's hooks (`Hooks()`), set while the
//   display opens and fixed from then on. A Framebuffer has its own mutex,
//   below.
// - A window's procedure runs only on the thread that created the window.
//   Calls from other threads reach it through that thread's queue.
#pragma once

#include "pm/driver_calls.h"
#include "pm/gfx/damage.h"
#include "pm/gfx/font.h"
#include "pm/gfx/surface.h"
#include "pm/pm.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A display driver sees none of this: it reaches the layer through
// pm/driver_calls.h alone.
#ifdef VANTREL_DISPLAY_DRIVER
#error "a display driver includes pm/driver.h and pm/driver_calls.h, not the window system's inside"
#endif

namespace pm {

// A top-level window's picture. Painters hold the mutex while they draw;
// drivers and snapshots hold it while they read. It may be held while taking
// LayerMutex(), never taken while LayerMutex() is held.
struct Framebuffer {
    std::recursive_mutex mutex;
    gfx::Surface surface;
    // What painters drew since the driver last took it, so that it shows
    // only the parts that changed.
    gfx::Damage changed;
};

// Per-window state of a control (a list box's items, an entry field's cursor),
// owned by its window and destroyed with it. Touched only on the owner thread.
struct ControlState {
    virtual ~ControlState() = default;
};

struct MessageQueue;

// One per thread that uses the layer; lives as long as the thread.
struct ThreadContext {
    ThreadContext() = default;
    ThreadContext(const ThreadContext&) = delete;
    ~ThreadContext();
    std::thread::id thread = std::this_thread::get_id();
    TID tid = 0;
    std::condition_variable wake;  // waits under LayerMutex()
    std::shared_ptr<MessageQueue> queue;
    HAB hab = 0;
    bool isDriverThread = false;
    // Blocked in WinGetMsg (or a modal loop) with nothing to do; a thread that
    // waits for the answer to a message it sent is not idle.
    bool waiting = false;
    // The time of the last message WinGetMsg or WinPeekMsg took from the queue.
    ULONG messageTime = 0;
};

// A message sent across threads, waiting for the owner thread's answer.
struct SentMessage {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr;
    MPARAM mp2 = nullptr;
    MRESULT result = nullptr;
    bool done = false;
    ThreadContext* sender = nullptr;
};

struct Timer {
    HWND hwnd = 0;
    ULONG id = 0;
    std::chrono::milliseconds interval{0};
    std::chrono::steady_clock::time_point due;
};

struct MessageQueue {
    HMQ hmq = 0;
    ThreadContext* owner = nullptr;
    std::deque<QMSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<InputEvent> input;
    std::vector<Timer> timers;
    bool destroyed = false;
};

struct Window {
    HWND hwnd = 0;
    std::string className;
    PFNWP proc = nullptr;
    ULONG classStyle = 0;
    ULONG style = 0;
    HWND parent = 0;
    HWND owner = 0;
    USHORT id = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent, origin lower left
    std::vector<BYTE> words;
    std::vector<HWND> children;  // bottom of the z-order first
    std::shared_ptr<MessageQueue> queue;
    ThreadContext* thread = nullptr;
    bool needsPaint = false;
    // Counts WinBeginPaint calls: an invalidation after the window began its
    // paint stands, though the paint that was under way then ends.
    unsigned paintsBegun = 0;
    bool destroying = false;
    bool messageBox = false;  // a message box frame, for the robot
    std::unique_ptr<ControlState> state;
    std::shared_ptr<Framebuffer> surface;  // top-level windows only
    HWND lastFocus = 0;                    // top-level windows: focus to restore on activation
    std::string fontNameSize;              // presentation parameter PP_FONTNAMESIZE, or empty
};

// A message box keeps its text in the static control with this id, and its
// buttons carry the MBID_* of their answers as ids.
inline constexpr USHORT kMessageBoxTextId = 0xFFF0;

struct WindowClass {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    USHORT cbWindowData = 0;
};

std::mutex& LayerMutex();

// Holds LayerMutex() like a unique_lock. Letting it go makes the driver wake
// that WakeThreadLocked noted, now that the lock is free.
class LayerLock {
public:
    explicit LayerLock(std::mutex& mutex);
    LayerLock(const LayerLock&) = delete;
    LayerLock& operator=(const LayerLock&) = delete;
    ~LayerLock() {
        if (lock_.owns_lock()) unlock();
    }
    void lock();
    void unlock();
    bool owns_lock() const { return lock_.owns_lock(); }
    // Waits on a condition variable that waits under LayerMutex(), until it
    // is notified or the deadline passes. A driver wake still owed is made
    // first, and the wait then returns at once, as after a spurious wake-up:
    // the caller looks again at what it waits for.
    void WaitUntil(std::condition_variable& condition, std::chrono::steady_clock::time_point deadline);

private:
    std::unique_lock<std::mutex> lock_;
};

// The current thread's context, created on first use.
ThreadContext& CurrentThread();

void DetachThreadLocked(ThreadContext& thread);
// The live queue with this handle, or null.
MessageQueue* FindQueueLocked(HMQ hmq);
void ReleaseSentMessagesLocked(MessageQueue& queue);

// Window table, under LayerMutex(). Lookup gives nullptr for a handle of no window.
Window* FindWindowLocked(HWND hwnd);
HWND NewHandleLocked();
void AddWindowLocked(std::unique_ptr<Window> window);
std::unique_ptr<Window> RemoveWindowLocked(HWND hwnd);
// Every live window, in creation order.
std::vector<HWND> AllWindowsLocked();

// Class table, under LayerMutex().
const WindowClass* FindClassLocked(const std::string& name);
void RegisterClassLocked(const WindowClass& cls);
void RegisterBuiltinClasses();

// True when the window and its parents up to the desktop are visible.
bool IsShowingLocked(const Window* w);
// The window's top-level ancestor (the window itself when its parent is the desktop).
Window* TopLevelLocked(Window* w);
// Top-level windows that are shown, topmost last.
std::vector<HWND>& TopLevelOrderLocked();
// The window's lower-left corner in screen coordinates.
POINTL ScreenOriginLocked(const Window* w);

// Marks the window (and its children) for WM_PAINT and wakes its thread.
void InvalidateLocked(Window* w, bool includeChildren);
// Wakes a thread waiting in the layer. The driver's thread is woken through
// the driver, when this thread lets LayerMutex() go.
void WakeThreadLocked(ThreadContext* thread);
// Puts a message at the end of the queue's posted messages and wakes the
// queue's thread; false when the queue is gone or closed.
bool PostLocked(MessageQueue* queue, const QMSG& qmsg);

// Whenever a thread starts to wait for messages or leaves the layer, the
// layer counts it and notifies `changed`: a watcher (the robot) waits on it
// for a thread to become idle instead of looking again and again. Under
// LayerMutex().
struct Settling {
    std::condition_variable changed;
    std::uint64_t count = 0;
};
Settling& LayerSettling();
void NoteSettledLocked();

// A control's own state object. Set it on WM_CREATE; it is destroyed with the
// window. Get it only on the window's own thread (in its procedure).
void SetControlState(HWND hwnd, std::unique_ptr<ControlState> state);
ControlState* GetControlState(HWND hwnd);
template <typename T>
T* ControlStateOf(HWND hwnd) {
    return dynamic_cast<T*>(GetControlState(hwnd));
}

// The font that the window's PP_FONTNAMESIZE names, else the system font.
const gfx::Font& WindowFont(HWND hwnd);

// The default handling of WM_SETWINDOWTEXT: stores the text and repaints. A
// control that keeps its text its own way (an entry field's limit) calls it
// with the text it keeps.
BOOL StoreWindowText(HWND hwnd, const char* text);

// Calls a window procedure on the owner thread; anything else is refused.
MRESULT CallWindowProcUnlocked(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The message clock: milliseconds of a steady clock, as QMSG's time holds them.
ULONG MessageTimeNow();
// Waits for work: the driver's thread pumps native events meanwhile. A
// thread that waits for messages counts as idle meanwhile; one that waits for
// the answer to a message it sent does not.
enum class WaitFor { Messages, Answer };
void WaitLocked(LayerLock& lock, ThreadContext& me, std::chrono::steady_clock::time_point deadline, WaitFor what);
// Handles one message that another thread sent to this one; false when none.
bool ProcessSentLocked(LayerLock& lock, ThreadContext& me);
// Has the window's own thread destroy it, and waits for that.
MRESULT DestroyFromOtherThreadLocked(LayerLock& lock, Window* w);
// True when the thread waits for messages and has nothing queued or to paint.
bool ThreadIdleLocked(const ThreadContext* thread);
// Turns an input event into the message WinGetMsg returns; false when the
// event goes nowhere (no focus window, a disabled window).
bool TranslateInputLocked(LayerLock& lock, ThreadContext& me, const InputEvent& event, QMSG* qmsg);

// The thread that opened the display (the program's main thread), or null.
ThreadContext* DriverThreadLocked();
// The driver's NeedsPump, asked once when it opened.
bool DriverNeedsPump();

// WinSetWindowPos without the failures that the robot injects: the layer's
// own layout (a frame placing its controls) must not use up a failure meant
// for the program's call.
BOOL PlaceWindow(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);

// Focus and activation, under LayerMutex().
HWND FocusLocked();
HWND ActiveLocked();
// A window that goes is neither the focus nor the active window any more.
void ForgetFocusLocked(HWND hwnd);
// The window to activate when `leaving` goes.
HWND NextActiveLocked(HWND leaving);

// What the driver is told of a top-level window (driver.h).
struct TopLevelInfo;
TopLevelInfo TopLevelInfoLocked(const Window* w);

// The window under a point in screen coordinates: the deepest shown child.
HWND WindowFromScreenPointLocked(LONG x, LONG y);

// Hooks that other parts of the layer (help manager, frames) install. They
// are set once, under LayerMutex(), while the display opens and before it is
// published, and never change after: every thread that reads them (without
// the lock) came into the layer through WinInitialize, which takes the same
// locks after them.
struct LayerHooks {
    // WM_SYSCOMMAND of a help command, or F1: asks the help manager. Returns
    // true when it handled it.
    bool (*helpCommand)(HWND hwnd, USHORT command) = nullptr;
    // F1 in a window: the help manager shows the panel for it.
    bool (*helpKey)(HWND hwnd) = nullptr;
    // F1 on a highlighted menu item of a frame's menu.
    bool (*helpMenuItem)(HWND frame, USHORT id) = nullptr;
};
LayerHooks& Hooks();

}  // namespace pm
