// SPDX-License-Identifier: Apache-2.0
// Watching the X screen as a user's eyes would, from a client of the
// test's own: which top-level windows are mapped, and every different
// picture a window's place on the screen shows, with the time it came.
// Nothing of the program is asked; nothing of the display is changed.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include <unistd.h>

namespace xtest {

using Clock = std::chrono::steady_clock;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct MappedWindow {
    ::Window window = 0;
    ScreenRect rect;
    Clock::time_point when;
};

// One picture the screen showed, from the time it was first seen.
struct Frame {
    Clock::time_point when;
    std::uint64_t hash = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB rows, where asked for
};

class ScreenWatch {
public:
    // Opens a connection of its own; Ready() is false without a display.
    ScreenWatch() : display_(XOpenDisplay(nullptr)) {
        if (!display_) return;
        // A window may be gone by the time it is looked at: that is no error
        // of the watch's, and the window is simply passed over.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
        XSync(display_, False);
    }
    ~ScreenWatch() {
        if (display_) XCloseDisplay(display_);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool Ready() const { return display_ != nullptr; }
    Display* X() const { return display_; }

    // Forgets the windows mapped so far.
    void Forget() {
        XSync(display_, False);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

    // The next top-level window mapped, waiting until `deadline`; false when none came.
    bool NextMapped(MappedWindow& mapped, Clock::time_point deadline) {
        while (Clock::now() < deadline) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display_)) continue;
                mapped.when = Clock::now();
                mapped.window = event.xmap.window;
                XWindowAttributes attributes{};
                if (!XGetWindowAttributes(display_, mapped.window, &attributes)) continue;
                mapped.rect = {attributes.x, attributes.y, attributes.width, attributes.height};
                return true;
            }
            usleep(200);
        }
        return false;
    }

    // The pictures the rectangle shows until it has not changed for `settle`
    // (or `deadline` passes), oldest first; the last is the final picture.
    // The pixels are kept for the first `keepPixels` frames.
    std::vector<Frame> Watch(const ScreenRect& rect, Clock::duration settle, Clock::time_point deadline,
                             std::size_t keepPixels = 0) {
        std::vector<Frame> frames;
        Clock::time_point lastChange = Clock::now();
        while (Clock::now() < deadline) {
            Frame frame;
            frame.when = Clock::now();
            if (!Capture(rect, frame, frames.size() < keepPixels)) break;
            if (frames.empty() || frames.back().hash != frame.hash) {
                lastChange = frame.when;
                frames.push_back(std::move(frame));
            } else if (frame.when - lastChange >= settle) {
                break;
            }
        }
        return frames;
    }

private:
    bool Capture(ScreenRect rect, Frame& frame, bool keep) {
        // Only what lies on the screen can be read.
        const int screenWidth = DisplayWidth(display_, DefaultScreen(display_));
        const int screenHeight = DisplayHeight(display_, DefaultScreen(display_));
        if (rect.x < 0) rect.width += rect.x, rect.x = 0;
        if (rect.y < 0) rect.height += rect.y, rect.y = 0;
        if (rect.x + rect.width > screenWidth) rect.width = screenWidth - rect.x;
        if (rect.y + rect.height > screenHeight) rect.height = screenHeight - rect.y;
        if (rect.width <= 0 || rect.height <= 0) return false;
        XImage* image =
            XGetImage(display_, DefaultRootWindow(display_), rect.x, rect.y, static_cast<unsigned>(rect.width),
                      static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
        if (!image) return false;
        std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
        if (keep) frame.pixels.reserve(static_cast<std::size_t>(rect.width) * rect.height);
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                std::uint32_t pixel =
                    image->bits_per_pixel == 32
                        ? reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line)[x]
                        : static_cast<std::uint32_t>(XGetPixel(image, x, y));
                pixel &= 0xFFFFFF;
                hash = (hash ^ pixel) * 1099511628211ull;
                if (keep) frame.pixels.push_back(pixel);
            }
        }
        frame.hash = hash;
        XDestroyImage(image);
        return true;
    }

    Display* display_ = nullptr;
};

// The first frame that shows the final picture: every frame before it
// showed something else.
inline std::size_t FirstFinal(const std::vector<Frame>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].hash == frames.back().hash) return i;
    }
    return frames.size();
}

}  // namespace xtest
