// SPDX-License-Identifier: Apache-2.0
// Mapping native windows once the layer has painted them, so that the first
// frame a window shows is its picture, not an empty window.
#include "pm/sdl/sdl_display.h"

namespace pm::sdl {

void SdlDisplay::MapPaintedWindows() {
    const auto now = std::chrono::steady_clock::now();
    for (auto it = unmapped_.begin(); it != unmapped_.end();) {
        const HWND hwnd = it->first;
        NativeWindow* native = Find(hwnd);
        if (native && !WindowPainted(hwnd) && now < it->second) {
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
