// Text that a server sends back (a refusal, a queue state), made safe to show.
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

}  // namespace lpd
