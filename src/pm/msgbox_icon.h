// SPDX-License-Identifier: Apache-2.0
// The pictures of the message box styles, drawn from shapes at the size asked.
#pragma once

#include "pm/pm.h"

#include <cstdint>
#include <vector>

namespace pm {

// The MB_ICON* part of a message box style.
inline constexpr ULONG kMessageBoxIconMask = 0x00F0;

// The icon of MB_ICONEXCLAMATION, MB_ICONASTERISK, MB_ICONQUESTION or
// MB_ICONHAND as size x size pixels, 0xAARRGGBB, rows from the top,
// antialiased; transparent for any other value.
std::vector<std::uint32_t> RenderMessageBoxIcon(ULONG iconStyle, int size);

}  // namespace pm
