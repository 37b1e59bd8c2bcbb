// The window system's inner objects: windows, classes, per-thread queues, and
// the one lock that guards them.
//
// Threading rules, stated once here:
// - `LayerMutex()` guards every Window field, the window table, the class table,
//   every MessageQueue and the focus and activation state. Any thread may take
//   it, and it is never held while a window procedure runs. Nothing else is
//   locked while it is held, with one exception: waking the driver's thread
//   (`Driver()->Wake()` from WakeThreadLocked) runs under it, so a driver's
//   Wake may take only locks that are never held while LayerMutex() is taken
//   (the SDL driver's pushes one event into SDL's queue) and must not call
//   back into the layer. Every other driver call runs without it.
// - A window's procedure runs only on the thread that created the window.
//   Calls from other threads reach it through that thread's queue.
#pragma once

#include "pm/driver_calls.h"
#include "pm/gfx/damage.h"
#include "pm/gfx/surface.h"
#include "pm/pm.h"

#include <chrono>
#include <condition_variable>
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
    bool waiting = false;  // blocked in the layer with nothing to do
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
    bool destroying = false;
    bool messageBox = false;  // a message box frame, for the robot
    std::unique_ptr<ControlState> state;
    std::shared_ptr<Framebuffer> surface;  // top-level windows only
    HWND lastFocus = 0;                    // top-level windows: focus to restore on activation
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
using LayerLock = std::unique_lock<std::mutex>;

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
void WakeThreadLocked(ThreadContext* thread);

// A control's own state object. Set it on WM_CREATE; it is destroyed with the
// window. Get it only on the window's own thread (in its procedure).
void SetControlState(HWND hwnd, std::unique_ptr<ControlState> state);
ControlState* GetControlState(HWND hwnd);
template <typename T>
T* ControlStateOf(HWND hwnd) {
    return dynamic_cast<T*>(GetControlState(hwnd));
}

// The default handling of WM_SETWINDOWTEXT: stores the text and repaints. A
// control that keeps its text its own way (an entry field's limit) calls it
// with the text it keeps.
BOOL StoreWindowText(HWND hwnd, const char* text);

// Calls a window procedure on the owner thread; anything else is refused.
MRESULT CallWindowProcUnlocked(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Waits for work: the driver's thread pumps native events meanwhile.
void WaitLocked(LayerLock& lock, ThreadContext& me, std::chrono::steady_clock::time_point deadline);
// Handles one message that another thread sent to this one; false when none.
bool ProcessSentLocked(LayerLock& lock, ThreadContext& me);
// Has the window's own thread destroy it, and waits for that.
MRESULT DestroyFromOtherThreadLocked(LayerLock& lock, Window* w);
// True when the thread waits in the layer and has nothing queued.
bool ThreadIdleLocked(const ThreadContext* thread);
// Turns an input event into the message WinGetMsg returns; false when the
// event goes nowhere (no focus window, a disabled window).
bool TranslateInputLocked(LayerLock& lock, ThreadContext& me, const InputEvent& event, QMSG* qmsg);

// The thread that opened the display (the program's main thread), or null.
ThreadContext* DriverThreadLocked();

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

// Hooks that other parts of the layer (help manager, frames) install.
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
