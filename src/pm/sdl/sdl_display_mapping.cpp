// Mapping native windows once the layer has painted them, so that the first
// frame a window shows is its picture, not an empty window.
#include "pm/core.h"
#include "pm/sdl/sdl_display.h"

namespace pm::sdl {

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

bool SdlDisplay::PictureComplete(HWND hwnd) {
    LayerLock lock(LayerMutex());
    const Window* w = FindWindowLocked(hwnd);
    if (!w) return true;
    return w->surface && !WaitsForPaintLocked(w);
}

void SdlDisplay::MapPaintedWindows() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = unmapped_.begin(); it != unmapped_.end();) {
        const HWND hwnd = it->first;
        NativeWindow* native = Find(hwnd);
        if (native && !PictureComplete(hwnd) && now < it->second) {
            ++it;
            continue;
        }
        it = unmapped_.erase(it);
        if (!native) continue;
        // What was painted since the last present goes in before the mapping.
        ShowPicture(hwnd);
        native->Show();
    }
}

}  // namespace pm::sdl
