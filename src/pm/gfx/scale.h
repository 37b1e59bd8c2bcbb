// SPDX-License-Identifier: Apache-2.0
// The display scale: how much larger than at 96 DPI the window system draws.
#pragma once

namespace pm::gfx {

// Sets the scale (1.0 = 96 DPI) for the whole process. It takes effect only
// before the first drawing fixes the scale; returns false when it came too
// late or the value is not a sane scale (0.5 to 8).
bool SetDisplayScale(float scale);

// The scale in force. The first call fixes it: the value given to
// SetDisplayScale, else VANTREL_SCALE from the environment, else 1.0.
float DisplayScale();

// A length of px pixels at 96 DPI in pixels at the display scale; a
// positive length never shrinks to nothing.
int Scaled(int px);

}  // namespace pm::gfx
