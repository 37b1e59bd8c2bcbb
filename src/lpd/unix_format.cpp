// Conversion to UNIX format.
#include "lpd/unix_format.h"

#include <algorithm>

namespace lpd {
namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1a';
}  // namespace

void UnixFormatConverter::Feed(std::string_view in, std::string& out) {
  std::size_t at = 0;
  while (at < in.size()) {
    char c = in[at];
    if (held_ctrl_z_) {
      out.push_back(kCtrlZ);  // more bytes follow, so it did not close the file
      held_ctrl_z_ = false;
    }
    if (held_carriage_return_) {
      held_carriage_return_ = false;
      if (c == '\n') {
        out.push_back('\n');
        ++at;
        continue;
      }
      out.push_back(kCarriageReturn);
    }
    if (c == kCarriageReturn || c == kCtrlZ) {
      (c == kCarriageReturn ? held_carriage_return_ : held_ctrl_z_) = true;
      ++at;
      continue;
    }
    // Bytes up to the next one that needs a decision go as they are, in one piece.
    std::size_t end = std::min(in.find(kCarriageReturn, at), in.size());
    end = std::min(in.substr(0, end).find(kCtrlZ, at), end);
    out.append(in.data() + at, end - at);
    at = end;
  }
}

void UnixFormatConverter::Finish(std::string& out) {
  if (held_carriage_return_) out.push_back(kCarriageReturn);
  held_carriage_return_ = false;
  held_ctrl_z_ = false;
}

}  // namespace lpd
