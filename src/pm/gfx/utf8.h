// SPDX-License-Identifier: Apache-2.0
// Decoding the window system's 8-bit text as UTF-8 for display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pm::gfx {

// The character that starts at byte pos of text; pos moves past it. A byte
// that does not begin a well-formed UTF-8 sequence stands for itself as a
// Latin-1 character (text from older files), except 0x80-0x9F, which are
// control codes there and come out as U+FFFD. Requires pos < text.size().
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// The text as a list or an entry field shows it, where a name must be read
// byte for byte: control characters as escapes ("\n", "\t", "\r", else
// "\x1B"), and each byte outside a well-formed sequence as "\xFF"; the rest
// as it is. Each character of the text becomes a whole piece of the result,
// so the width of a part that ends on a character boundary is that of its
// own visible text.
std::string VisibleText(std::string_view text);
// True when VisibleText would give the text back unchanged.
bool IsVisibleAsIs(std::string_view text);

}  // namespace pm::gfx
