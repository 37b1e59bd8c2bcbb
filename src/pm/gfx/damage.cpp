// SPDX-License-Identifier: Apache-2.0
// The areas of a framebuffer drawn since it was last shown.
#include "pm/gfx/damage.h"

#include <algorithm>

namespace pm::gfx {

Rect Union(const Rect& a, const Rect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top};
}

namespace {

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() &&
           inner.Bottom() <= outer.Bottom();
}

}  // namespace

void Damage::Add(const Rect& area) {
    if (area.Empty()) return;
    for (const Rect& known : areas_) {
        if (Inside(area, known)) return;
    }
    // A window repainted with its children comes as the window, then each
    // child inside it: those add nothing, and an area that covers earlier
    // ones replaces them.
    std::erase_if(areas_, [&](const Rect& known) { return Inside(known, area); });
    areas_.push_back(area);
    if (areas_.size() > kMostAreas) {
        Rect all;
        for (const Rect& known : areas_) all = Union(all, known);
        areas_.assign(1, all);
    }
}

std::vector<Rect> Damage::Take() {
    std::vector<Rect> taken;
    taken.swap(areas_);
    return taken;
}

}  // namespace pm::gfx
