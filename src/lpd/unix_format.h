// Conversion of a file to UNIX format, a chunk at a time: each carriage return
// + line feed pair becomes a line feed, and a Ctrl-Z that closes the file is
// dropped. Everything else, a lone carriage return included, stays as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lpd {

class UnixFormatConverter {
 public:
  // Appends the converted form of `in` to `out`. A carriage return or Ctrl-Z at
  // the end of `in` is held back until the next bytes (or Finish) decide it.
  void Feed(std::string_view in, std::string& out);
  // Appends what is still held back, at the end of the file.
  void Finish(std::string& out);

 private:
  bool held_carriage_return_ = false;
  bool held_ctrl_z_ = false;
};

// The number of carriage return + line feed pairs within `bytes`.
std::uint64_t CountLineEndPairs(std::string_view bytes);

}  // namespace lpd
