// SPDX-License-Identifier: Apache-2.0
// Whether the X server's screen shows the program's windows: each top-level
// window's framebuffer, pixel for pixel, where the layer placed it.
#pragma once

#include "pm/core.h"
#include "pm/robot/robot.h"
#include "pm/pm.h"

#include <vector>

#include "x_session.h"

namespace xtest {

struct Placed {
    HWND hwnd = 0;
    LONG left = 0, top = 0;  // on the screen, from its top left
    pm::gfx::Surface picture;
};

// A top-level window's framebuffer and where the screen should show it.
inline Placed PictureOf(HWND hwnd) {
    Placed placed;
    placed.hwnd = hwnd;
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    placed.left = swp.x;
    placed.top = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - (swp.y + swp.cy);
    std::shared_ptr<pm::Framebuffer> framebuffer;
    {
        pm::LayerLock lock(pm::LayerMutex());
        if (pm::Window* w = pm::FindWindowLocked(hwnd)) framebuffer = w->surface;
    }
    if (framebuffer) {
        std::lock_guard lock(framebuffer->mutex);
        placed.picture = framebuffer->surface;
    }
    return placed;
}

inline bool Covers(const Placed& p, int x, int y) {
    return x >= p.left && x < p.left + p.picture.Width() && y >= p.top && y < p.top + p.picture.Height();
}

// Pixels of `window` that the screen shows otherwise, where no window of
// `above` covers them; -1 while the window has drawn nothing.
inline int Mismatches(const pm::gfx::Surface& screen, const Placed& window, const std::vector<const Placed*>& above) {
    if (window.picture.Width() == 0) return -1;
    int wrong = 0;
    for (int y = 0; y < window.picture.Height(); ++y) {
        for (int x = 0; x < window.picture.Width(); ++x) {
            const int sx = window.left + x, sy = window.top + y;
            if (sx < 0 || sy < 0 || sx >= screen.Width() || sy >= screen.Height()) continue;
            bool covered = false;
            for (const Placed* p : above) covered = covered || Covers(*p, sx, sy);
            if (!covered && screen.PixelRgb(sx, sy) != window.picture.PixelRgb(x, y)) ++wrong;
        }
    }
    return wrong;
}

// Waits until the screen shows the whole of this topmost window.
inline bool WaitUntilOnScreen(HWND hwnd, int timeoutMs = 5000) {
    return pm::robot::WaitUntil(
        [&] {
            pm::gfx::Surface screen;
            return CaptureScreen(screen) && Mismatches(screen, PictureOf(hwnd), {}) == 0;
        },
        timeoutMs);
}

}  // namespace xtest
