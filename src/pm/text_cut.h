// SPDX-License-Identifier: Apache-2.0
// Cutting the window system's 8-bit text where a limit falls: text is shown
// as UTF-8, so a cut never splits a character (a well-formed sequence); any
// other byte is a character of its own.
#pragma once

#include <cstddef>
#include <string_view>

namespace pm {

// The end of the character that starts at pos (pos < text.size()).
std::size_t CharacterEnd(std::string_view text, std::size_t pos);
// How many bytes of text fit in `limit` without splitting a character.
std::size_t CutLength(std::string_view text, std::size_t limit);
// The number of bytes of the UTF-8 sequence that this byte would begin; 1
// for a byte that begins none.
std::size_t SequenceLength(unsigned char lead);
inline bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace pm
