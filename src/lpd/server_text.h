// SPDX-License-Identifier: Apache-2.0
// Text that a server sends back (a refusal, a queue state), and any text of
// a message, made safe to show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lpd {

// The lines of `text`, each without its line end and without control
// characters (tabs excepted); a last line without a line end counts too.
std::vector<std::string> TextLines(std::string_view text);

// The lines of `text` joined with single blanks, for a one-line message.
std::string OneLine(std::string_view text);

// `text` as a terminal may show it: control characters (C0, DEL and C1) and
// bytes that are not UTF-8 become \xNN, so a file name cannot move the
// cursor, clear the screen or retitle the window. Valid UTF-8 stays as it is.
std::string ShowableText(std::string_view text);

}  // namespace lpd
