// SPDX-License-Identifier: Apache-2.0
// Decoding the window system's 8-bit text as UTF-8 for display.
#pragma once

#include <cstddef>
#include <string_view>

namespace pm::gfx {

// The character that starts at byte pos of text; pos moves past it. A byte
// that does not begin a well-formed UTF-8 sequence stands for itself as a
// Latin-1 character (text from older files), except 0x80-0x9F, which are
// control codes there and come out as U+FFFD. Requires pos < text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace pm::gfx
