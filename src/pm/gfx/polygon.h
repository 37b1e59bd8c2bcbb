// SPDX-License-Identifier: Apache-2.0
// Antialiased filling of small vector shapes (check marks and the like).
#pragma once

#include "pm/gfx/surface.h"

#include <span>

namespace pm::gfx {

struct PointF {
    float x;
    float y;
};

// Fills the polygon (surface pixel coordinates, y downwards; pixel (x, y)
// spans x..x+1 and y..y+1) by the non-zero rule, with edges antialiased,
// touching only pixels inside clip.
void FillPolygon(Surface& surface, const Rect& clip, std::span<const PointF> points, Rgb colour);

}  // namespace pm::gfx
