// SPDX-License-Identifier: Apache-2.0
// Laying text out in lines and marking mnemonics, measured in the system font
// unless a measure is given.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pm::gfx {

// The width of a text in pixels.
using MeasureText = std::function<int(std::string_view)>;

// Breaks text into lines no wider than width. Lines break at blanks, which
// vanish at the break; a word longer than a line is broken between its
// characters. Each "\n" ends a line. Blanks that begin the text or follow a
// "\n" are kept as an indent; blanks at the end of a line are dropped. A line
// holds at least one character even where the width is too small for it.
// An empty text has no lines.
std::vector<std::string> WrapText(std::string_view text, int width);
std::vector<std::string> WrapText(std::string_view text, int width, const MeasureText& measure);

// How many bytes of text, whole characters only, fit into width pixels.
std::size_t FitText(std::string_view text, int width);
std::size_t FitText(std::string_view text, int width, const MeasureText& measure);

// A label with "~" marks as menus and buttons have them: "~File" shows
// "File" with the F underlined. The first marked character is the mnemonic;
// other tildes are dropped.
struct MnemonicLabel {
    std::string text;           // without the tildes
    std::size_t markBegin = 0;  // bytes of the mnemonic in text;
    std::size_t markEnd = 0;    // markBegin == markEnd when there is none
};
MnemonicLabel ParseMnemonic(std::string_view label);

}  // namespace pm::gfx
