// SPDX-License-Identifier: Apache-2.0
// Saving part of a surface as a PNG file, to look at a window.
#pragma once

#include "pm/gfx/surface.h"

#include <string>

namespace pm::gfx {

// Writes the part of region inside the surface as an 8-bit RGB PNG. Returns
// false when nothing of region is inside or the file cannot be written.
bool WritePng(const Surface& surface, const std::string& path, const Rect& region);

}  // namespace pm::gfx
