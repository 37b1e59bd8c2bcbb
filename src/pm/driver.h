// SPDX-License-Identifier: Apache-2.0
// What the window system asks of a display driver: show top-level windows,
// ring the bell, hold the clipboard, pump native events. What a driver may
// call in the layer in return (native input, the windows' pictures) is in
// driver_calls.h.
#pragma once

#include "pm/pm.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace pm {

namespace gfx {
class Surface;
}

struct TopLevelInfo {
    HWND hwnd = 0;
    HWND owner = 0;  // top-level owner; dialogs and message boxes are transient for it
    std::string title;
    LONG x = 0, y = 0, cx = 0, cy = 0;  // screen coordinates, origin lower left
    bool dialog = false;                // dialog frame or message box: no task-bar entry
    bool popup = false;                 // a menu's pull-down: no decoration, no task-bar entry, no focus
    // False for a dialog or message box, and while a modal window holds the
    // window disabled: a file dropped on it is refused.
    bool takesDrops = true;
};

class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;

    // Opens the display. On failure gives the reason in one line.
    virtual bool Open(std::string& error) = 0;
    virtual void Close() {}

    virtual LONG ScreenWidth() const = 0;
    virtual LONG ScreenHeight() const = 0;
    // Pixels per dialog-independent point relative to 96 DPI.
    virtual float Scale() const { return 1.0f; }

    // Called without the layer lock, from any thread.
    virtual void WindowShown(const TopLevelInfo&) {}
    virtual void WindowHidden(HWND) {}
    virtual void WindowChanged(const TopLevelInfo&) {}
    virtual void WindowDestroyed(HWND) {}
    // The frame's icon, 0xAARRGGBB rows from the top; the pixels stay valid
    // while the window lives. May come before the window is shown.
    virtual void WindowIcon(HWND, int /*width*/, int /*height*/, const std::uint32_t* /*argb*/) {}
    // Iconifies the native window; false when the display cannot (the frame
    // then hides itself). When the user brings it back, post WM_SYSCOMMAND
    // SC_RESTORE to the window.
    virtual bool Minimize(HWND) { return false; }
    // False where nobody could bring an iconified window back (no window
    // manager runs): frames then offer no Minimize.
    virtual bool CanMinimize() const { return true; }
    // The top-level window's framebuffer holds a new picture.
    virtual void Present(HWND) {}
    virtual void Beep() {}
    // The clipboard, from any thread: once SetClipboard returns, the text
    // is there for a paste on any thread.
    virtual void SetClipboard(const std::string&) {}
    virtual std::string Clipboard() { return {}; }

    // A driver that must pump native events on the thread that opened it
    // (SDL) is given that thread's idle time: Pump runs native events for at
    // most the given time. Drivers that need none return false from NeedsPump.
    virtual bool NeedsPump() const { return false; }
    virtual void Pump(std::chrono::milliseconds) {}
    // Wakes a thread blocked in Pump. Called without the layer lock, from any
    // thread, the driver's own included.
    virtual void Wake() {}
};

// The driver chosen at the first WinInitialize: VANTREL_DISPLAY=headless, or sdl.
DisplayDriver* Driver();
// The thread that opened the driver (the program's main thread).
bool IsDriverThread();

std::unique_ptr<DisplayDriver> MakeHeadlessDriver();
// Defined by the SDL driver library when it is linked; null otherwise.
extern std::unique_ptr<DisplayDriver> (*MakeSdlDriver)();

}  // namespace pm
