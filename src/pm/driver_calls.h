// SPDX-License-Identifier: Apache-2.0
// What a display driver may call in the window system, besides the public
// Win* calls of pm.h: hand over native input, show a window's picture, and
// keep the layer's idea of the screen what the user sees. A driver includes
// this and driver.h (what the layer asks of it), never the layer's inside.
// Each call takes the layer's lock itself; a driver calls none of them while
// it holds a lock of its own that its Wake takes.
#pragma once

#include "pm/gfx/damage.h"
#include "pm/gfx/surface.h"
#include "pm/pm.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <vector>

namespace pm {

// A native input event, in screen coordinates (origin at the lower left).
// The layer decides which window it goes to (input.cpp), as the user would
// expect: keys to the focus window, the pointer to the window that captured
// it or else the one under it.
struct InputEvent {
    enum class Kind { Char, ButtonDown, ButtonUp, DoubleClick, MouseMove, Wheel, DropFile } kind = Kind::Char;
    USHORT flags = 0;       // KC_* for Char
    USHORT character = 0;   // for Char: the byte, when KC_CHAR
    USHORT virtualKey = 0;  // for Char: VK_*, when KC_VIRTUALKEY
    LONG x = 0, y = 0;      // mouse events
    SHORT wheel = 0;
    HWND dropWindow = 0;             // for a drop: the top-level window the files fell on (a drop tells no point)
    std::vector<std::string> paths;  // for a drop: the files, in the order the desktop gave them
    std::uint64_t serial = 0;        // set by the layer: the order of delivery
    // When the user acted, on the message clock (QMSG's time); 0: the layer
    // takes the time of delivery, which is what a driver leaves it at.
    ULONG time = 0;
};

// Hands an input event to the layer, from any thread; the robot injects its
// input here too.
void DeliverInput(InputEvent event);

// Gives `show` the top-level window's picture and the parts of it painted
// since the last call (all of it when `whole`), under the picture's lock;
// false when the window has no picture (gone, or never shown).
using PictureReader = std::function<void(const gfx::Surface& picture, const std::vector<gfx::Rect>& changed)>;
bool TakeWindowPicture(HWND hwnd, bool whole, const PictureReader& show);
// True when the window's picture is complete: nothing in it waits for
// WM_PAINT (or the window is gone, so there is nothing to wait for).
bool WindowPainted(HWND hwnd);

// The active top-level window first, then the shown ones from the top of the
// layer's order down.
std::vector<HWND> TopLevelWindowsActiveFirst();
// The user raised this top-level window on the screen: the layer's order
// follows, so that the window under the pointer is the one the user sees.
void RaiseTopLevel(HWND hwnd);
// The window manager moved the window to this screen position.
void MovedByDisplay(HWND hwnd, LONG x, LONG y);

// True while the calling thread holds the layer's lock: the layer calls no
// driver function then, which a driver may check.
bool HoldsLayerLock();

}  // namespace pm
