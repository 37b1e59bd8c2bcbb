// SPDX-License-Identifier: Apache-2.0
// The input path: a driver (or the robot, at the same point) hands native
// keyboard and mouse events to the layer; the thread that owns the target
// window turns them into WM_CHAR and mouse messages as it fetches them.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"

#include <vector>

namespace pm {

namespace {

std::uint64_t delivered = 0;
HWND captureWindow = 0;    // the window that took a button press, until release
HWND explicitCapture = 0;  // WinSetCapture: takes every mouse event until released
// The window under the last button press delivered, until its release is
// delivered: events come in faster than the owner thread fetches them, so a
// drag's moves must reach that thread before its capture is set.
HWND pressedAtDelivery = 0;

bool AcceptsInputLocked(Window* w) {
    for (Window* p = w; p; p = FindWindowLocked(p->parent)) {
        if (p->style & WS_DISABLED) return false;
        if (p->parent == HWND_DESKTOP) break;
    }
    return true;
}

bool IsPress(const InputEvent& event) {
    return event.kind == InputEvent::Kind::ButtonDown || event.kind == InputEvent::Kind::DoubleClick;
}

// The one place that decides which window an input event goes to: a key to
// the focus window (else the active window); the pointer to the window that
// WinSetCapture named (a menu while it tracks), else to the window that holds
// the button pressed on it, else to the window under the point; a drop to the
// window the file fell on. `held` is the window that holds the button.
HWND InputTargetLocked(const InputEvent& event, HWND held) {
    switch (event.kind) {
        case InputEvent::Kind::Char:
            return FocusLocked() ? FocusLocked() : ActiveLocked();
        case InputEvent::Kind::DropFile:
            return event.dropWindow;
        default:
            if (explicitCapture && !FindWindowLocked(explicitCapture)) explicitCapture = 0;
            if (explicitCapture) return explicitCapture;
            if (held && FindWindowLocked(held)) return held;
            return WindowFromScreenPointLocked(event.x, event.y);
    }
}

// At delivery the thread is chosen: the window that holds the button is the
// one the press was delivered to, as the owner thread may not have fetched
// the press yet.
ThreadContext* TargetThreadLocked(const InputEvent& event) {
    const bool pressHeld = !IsPress(event) && pressedAtDelivery && FindWindowLocked(pressedAtDelivery);
    const HWND held = pressHeld ? pressedAtDelivery : captureWindow;
    const HWND target = InputTargetLocked(event, held);
    if (IsPress(event)) pressedAtDelivery = target;
    if (event.kind == InputEvent::Kind::ButtonUp) pressedAtDelivery = 0;
    Window* w = FindWindowLocked(target);
    return w ? w->thread : nullptr;
}

ULONG MouseMessage(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::ButtonDown:
            return WM_BUTTON1DOWN;
        case InputEvent::Kind::ButtonUp:
            return WM_BUTTON1UP;
        case InputEvent::Kind::DoubleClick:
            return WM_BUTTON1DBLCLK;
        case InputEvent::Kind::Wheel:
            return WM_MOUSEWHEEL;
        default:
            return WM_MOUSEMOVE;
    }
}

// Dropped files are handed to their window at once, while the paths live; a
// window under a modal dialog refuses them, as it refuses a click. A drop
// with no file is one the display refused already: the user only hears of it.
bool TakeDropLocked(LayerLock& lock, ThreadContext& me, const InputEvent& event) {
    const HWND target = InputTargetLocked(event, 0);
    Window* w = FindWindowLocked(target);
    if (!w || w->thread != &me || w->destroying) return false;
    const bool accepted = AcceptsInputLocked(w) && !event.paths.empty();
    lock.unlock();
    if (accepted) {
        std::vector<PCSZ> files;
        for (const std::string& path : event.paths) files.push_back(path.c_str());
        const DROPFILES all{static_cast<ULONG>(files.size()), files.data()};
        WinSendMsg(target, DM_DROPFILE, MPFROMP(files.front()), MPFROMP(&all));
    } else {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
    }
    lock.lock();
    return false;
}

}  // namespace

void DeliverInput(InputEvent event) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    event.serial = ++delivered;
    if (event.time == 0) event.time = MessageTimeNow();
    ThreadContext* thread = TargetThreadLocked(event);
    if (!thread || !thread->queue) return;
    thread->queue->input.push_back(event);
    WakeThreadLocked(thread);
}

bool TranslateInputLocked(LayerLock& lock, ThreadContext& me, const InputEvent& event, QMSG* qmsg) {
    *qmsg = QMSG{};
    if (event.kind == InputEvent::Kind::Char) {
        const HWND target = InputTargetLocked(event, 0);
        Window* w = FindWindowLocked(target);
        if (!w || w->thread != &me) return false;
        Window* top = TopLevelLocked(w);
        if (top && (top->style & WS_DISABLED)) {
            // A window under a modal dialog takes no input.
            lock.unlock();
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            lock.lock();
            return false;
        }
        qmsg->hwnd = target;
        qmsg->msg = WM_CHAR;
        qmsg->time = event.time;
        if (event.flags & KC_KEYUP) {
            // A release names its key but types no character.
            qmsg->mp1 = MPFROM2SHORT(static_cast<USHORT>(event.flags & ~KC_CHAR), 1);
            qmsg->mp2 = MPFROM2SHORT(0, event.virtualKey);
            return true;
        }
        qmsg->mp1 = MPFROM2SHORT(event.flags, 1);
        qmsg->mp2 = MPFROM2SHORT(event.character, event.virtualKey);
        // System accelerators: the focus window and its parents may turn the
        // key into a command first; one that answers FALSE stops them.
        lock.unlock();
        MRESULT translated = WinSendMsg(target, WM_TRANSLATEACCEL, MPFROMP(qmsg), nullptr);
        lock.lock();
        (void)translated;  // a translation rewrites *qmsg in place
        return qmsg->msg != 0;
    }

    if (event.kind == InputEvent::Kind::DropFile) return TakeDropLocked(lock, me, event);

    // When fetched, the window that holds the button is the one the press was translated for.
    const HWND target = InputTargetLocked(event, captureWindow);
    Window* w = FindWindowLocked(target);
    if (!w || w->thread != &me) return false;
    // A release ends the hold even where the window refuses it now (disabled
    // while the button was held): else every later press would go to it.
    if (event.kind == InputEvent::Kind::ButtonUp) captureWindow = 0;
    if (!AcceptsInputLocked(w)) {
        if (event.kind == InputEvent::Kind::ButtonDown) {
            lock.unlock();
            WinAlarm(HWND_DESKTOP, WA_WARNING);
            lock.lock();
        }
        return false;
    }
    if (event.kind == InputEvent::Kind::ButtonDown || event.kind == InputEvent::Kind::DoubleClick)
        captureWindow = target;
    POINTL origin = ScreenOriginLocked(w);
    qmsg->hwnd = target;
    qmsg->msg = MouseMessage(event.kind);
    qmsg->mp1 = MPFROM2SHORT(static_cast<USHORT>(event.x - origin.x), static_cast<USHORT>(event.y - origin.y));
    qmsg->mp2 = MPFROM2SHORT(static_cast<USHORT>(event.wheel), 0);
    qmsg->ptl = POINTL{event.x, event.y};
    qmsg->time = event.time;
    return true;
}

}  // namespace pm

using namespace pm;

BOOL WinSetCapture(HWND, HWND hwnd) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    if (hwnd == 0 || hwnd == HWND_DESKTOP) {
        explicitCapture = 0;
        return TRUE;
    }
    Window* w = FindWindowLocked(hwnd);
    if (!w || w->destroying) return FALSE;
    explicitCapture = hwnd;
    return TRUE;
}

HWND WinQueryCapture(HWND) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    if (explicitCapture && !FindWindowLocked(explicitCapture)) explicitCapture = 0;
    return explicitCapture;
}
