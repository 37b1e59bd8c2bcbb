// Conversion to UNIX format.
#include "lpd/unix_format.h"

#include <cstring>

namespace lpd {
namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kCtrlZ = '\x1a';
}  // namespace

void UnixFormatConverter::Feed(std::string_view in, std::string& out) {
  if (in.empty()) return;
  if (held_ctrl_z_) out.push_back(kCtrlZ);  // more bytes follow, so it did not close the file
  held_ctrl_z_ = false;
  const char* at = in.data();
  const char* end = in.data() + in.size();
  if (held_carriage_return_) {
    held_carriage_return_ = false;
    out.push_back(*at == '\n' ? '\n' : kCarriageReturn);
    if (*at == '\n') ++at;
  }
  // Only carriage returns need a decision; the bytes between them go in one piece.
  while (at < end) {
    const char* cr = static_cast<const char*>(std::memchr(at, kCarriageReturn, static_cast<std::size_t>(end - at)));
    if (cr == nullptr) {
      out.append(at, static_cast<std::size_t>(end - at));
      break;
    }
    out.append(at, static_cast<std::size_t>(cr - at));
    if (cr + 1 == end) {
      held_carriage_return_ = true;
      return;
    }
    out.push_back(cr[1] == '\n' ? '\n' : kCarriageReturn);
    at = cr[1] == '\n' ? cr + 2 : cr + 1;
  }
  // A Ctrl-Z at the end may be the one that closes the file.
  if (in.back() == kCtrlZ) {
    out.pop_back();
    held_ctrl_z_ = true;
  }
}

std::uint64_t CountLineEndPairs(std::string_view bytes) {
  // Groups of 64 bytes with no early exit, which the compiler turns into
  // vector compares: far faster than a search per line.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::uint64_t pairs = 0;
  std::size_t i = 0;
  for (; i + 64 < n; i += 64) {
    unsigned char group = 0;
    for (std::size_t k = 0; k < 64; ++k) group += (p[i + k] == '\r') & (p[i + k + 1] == '\n');
    pairs += group;
  }
  for (; i + 1 < n; ++i) pairs += (p[i] == '\r') & (p[i + 1] == '\n');
  return pairs;
}

void UnixFormatConverter::Finish(std::string& out) {
  if (held_carriage_return_) out.push_back(kCarriageReturn);
  held_carriage_return_ = false;
  held_ctrl_z_ = false;
}

}  // namespace lpd
