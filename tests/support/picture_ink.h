// SPDX-License-Identifier: Apache-2.0
// Reading a window's picture as a user's eye would: its pixels, and how wide
// the dark ink (text) in a part of it is.
#pragma once

#include "pm/core.h"
#include "pm/robot/robot.h"

#include <memory>
#include <mutex>
#include <vector>

namespace testsupport {

// From the first dark pixel to the last, across the part `area` of the
// window (in its own coordinates); 0 when it holds no ink.
inline LONG InkSpan(HWND hwnd, const RECTL& area) {
    pm::robot::WaitIdle();
    std::shared_ptr<pm::Framebuffer> framebuffer;
    POINTL origin{0, 0};
    {
        pm::LayerLock lock(pm::LayerMutex());
        pm::Window* w = pm::FindWindowLocked(hwnd);
        pm::Window* top = w ? pm::TopLevelLocked(w) : nullptr;
        if (!top || !top->surface) return 0;
        framebuffer = top->surface;
        const POINTL window = pm::ScreenOriginLocked(w), topLevel = pm::ScreenOriginLocked(top);
        origin = {window.x - topLevel.x, window.y - topLevel.y};
    }
    std::lock_guard lock(framebuffer->mutex);
    const pm::gfx::Surface& picture = framebuffer->surface;
    LONG first = -1, last = -1;
    for (LONG y = area.yBottom; y < area.yTop; ++y) {
        for (LONG x = area.xLeft; x < area.xRight; ++x) {
            const pm::gfx::Rgb c = picture.PixelRgb(origin.x + x, picture.Height() - 1 - (origin.y + y));
            if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) >= 3 * 0x60) continue;
            if (first < 0 || x < first) first = x;
            if (x > last) last = x;
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The window's pixels as the screen shows them, rows from the top.
inline std::vector<pm::gfx::Rgb> WindowPixels(HWND hwnd) {
    pm::robot::WaitIdle();
    std::shared_ptr<pm::Framebuffer> framebuffer;
    POINTL origin{0, 0};
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    {
        pm::LayerLock lock(pm::LayerMutex());
        pm::Window* w = pm::FindWindowLocked(hwnd);
        pm::Window* top = w ? pm::TopLevelLocked(w) : nullptr;
        if (!top || !top->surface) return {};
        framebuffer = top->surface;
        const POINTL window = pm::ScreenOriginLocked(w), topLevel = pm::ScreenOriginLocked(top);
        origin = {window.x - topLevel.x, window.y - topLevel.y};
    }
    std::lock_guard lock(framebuffer->mutex);
    const pm::gfx::Surface& picture = framebuffer->surface;
    std::vector<pm::gfx::Rgb> pixels;
    for (LONG y = swp.cy - 1; y >= 0; --y) {
        for (LONG x = 0; x < swp.cx; ++x)
            pixels.push_back(picture.PixelRgb(origin.x + x, picture.Height() - 1 - (origin.y + y)));
    }
    return pixels;
}

}  // namespace testsupport
