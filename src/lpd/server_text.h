// SPDX-License-Identifier: Apache-2.0
// Text that a server sends back (a refusal, a queue state), and any text of
// a message, made safe to show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lpd {

// The lines of `text`, each without its line end and without control
// characters (tabs excepted); a last line without a line end counts too.
std::vector<std::string> TextLines(std::string_view text);

// The lines of `text` joined with single blanks, for a one-line message.
std::string OneLine(std::string_view text);

// `text` as a terminal may show it: control characters (C0, DEL and C1),
// the bidirectional controls of HiddenControlAt and bytes that are not UTF-8
// become \xNN, so a file name cannot move the cursor, clear the screen,
// retitle the window or show its characters in another order than they have.
// Other valid UTF-8 stays as it is.
std::string ShowableText(std::string_view text);

// The number of bytes of the character at the start of `text` when it is one
// that must not reach a terminal or a server's listing as it is, else 0: a C1
// control (U+0080 to U+009F, or a byte 0x80 to 0x9F that is no part of a
// UTF-8 character, which 8-bit terminals take as the same control), or a
// bidirectional embedding, override or isolate (U+202A to U+202E, U+2066 to
// U+2069), which make the text after it show in another order.
std::size_t HiddenControlAt(std::string_view text);

// Appends `bytes` to `out` as \xNN each.
void AppendEscaped(std::string& out, std::string_view bytes);

}  // namespace lpd
