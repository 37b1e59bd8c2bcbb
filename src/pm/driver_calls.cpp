// SPDX-License-Identifier: Apache-2.0
// The layer's side of the calls a display driver makes (driver_calls.h),
// apart from input, which input.cpp takes.
#include "pm/core.h"

namespace pm {

namespace {

// True when a window of the tree still waits for WM_PAINT.
bool WaitsForPaintLocked(const Window* w) {
    if (!w || !(w->style & WS_VISIBLE)) return false;
    if (w->needsPaint) return true;
    for (HWND child : w->children) {
        if (WaitsForPaintLocked(FindWindowLocked(child))) return true;
    }
    return false;
}

}  // namespace

bool TakeWindowPicture(HWND hwnd, bool whole, const PictureReader& show) {
    std::shared_ptr<Framebuffer> framebuffer;
    {
        LayerLock lock(LayerMutex());
        if (Window* w = FindWindowLocked(hwnd)) framebuffer = w->surface;
    }
    if (!framebuffer) return false;
    // The picture's lock is taken without the layer's: painters hold it
    // while they take the layer's.
    std::lock_guard lock(framebuffer->mutex);
    std::vector<gfx::Rect> changed = framebuffer->changed.Take();
    if (whole) changed.assign(1, framebuffer->surface.Bounds());
    show(framebuffer->surface, changed);
    return true;
}

bool WindowPainted(HWND hwnd) {
    LayerLock lock(LayerMutex());
    const Window* w = FindWindowLocked(hwnd);
    if (!w) return true;
    return w->surface && !WaitsForPaintLocked(w);
}

std::vector<HWND> TopLevelWindowsActiveFirst() {
    LayerLock lock(LayerMutex());
    const auto& order = TopLevelOrderLocked();
    std::vector<HWND> windows;
    if (HWND active = ActiveLocked()) windows.push_back(active);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it != ActiveLocked()) windows.push_back(*it);
    }
    return windows;
}

void RaiseTopLevel(HWND hwnd) {
    {
        LayerLock lock(LayerMutex());
        const auto& order = TopLevelOrderLocked();
        if (!order.empty() && order.back() == hwnd) return;
    }
    PlaceWindow(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

void MovedByDisplay(HWND hwnd, LONG x, LONG y) { PlaceWindow(hwnd, 0, x, y, 0, 0, SWP_MOVE); }

}  // namespace pm
