// Cleaning text from a server.
#include "lpd/server_text.h"

namespace lpd {

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    open = true;
    auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7f) continue;
    line.push_back(c);
  }
  if (open) lines.push_back(std::move(line));
  return lines;
}

std::string OneLine(std::string_view text) {
  std::string joined;
  for (const std::string& line : TextLines(text)) {
    if (line.empty()) continue;
    if (!joined.empty()) joined.push_back(' ');
    joined += line;
  }
  return joined;
}

}  // namespace lpd
