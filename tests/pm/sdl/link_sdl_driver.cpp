// SPDX-License-Identifier: Apache-2.0
// Part of every test program that also runs on real windows: the program
// can then open the SDL display when VANTREL_DISPLAY=sdl asks for it.
#include "pm/sdl/sdl_driver.h"

namespace {
[[maybe_unused]] const bool linked = (pm::LinkSdlDriver(), true);
}  // namespace
