// SPDX-License-Identifier: Apache-2.0
// The parts of a framebuffer drawn since a display last showed it, so that
// the display sends only those.
#pragma once

#include "pm/gfx/surface.h"

#include <vector>

namespace pm::gfx {

class Damage {
public:
    // Adds an area; many small areas turn into the one rectangle that covers
    // them all, which costs a little more copying and never grows.
    void Add(const Rect& area);
    bool Empty() const { return areas_.empty(); }
    // The areas added since the last call, none overlapping another whole;
    // afterwards there are none.
    std::vector<Rect> Take();

private:
    static constexpr std::size_t kMostAreas = 16;
    std::vector<Rect> areas_;
};

// The smallest rectangle that holds both (an empty one holds nothing).
Rect Union(const Rect& a, const Rect& b);

}  // namespace pm::gfx
