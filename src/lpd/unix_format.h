// Conversion of a file to UNIX format, a chunk at a time: each carriage return
// + line feed pair becomes a line feed, and a Ctrl-Z that closes the file is
// dropped. Everything else, a lone carriage return included, stays as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lpd {

// The room Feed needs in `out` beyond in.size(): two bytes held back from the
// chunk before, and the fixed-size copies that may write past the converted bytes.
inline constexpr std::size_t kConversionSlack = 66;

class UnixFormatConverter {
public:
    // Writes the converted form of `in` to `out`, which has room for in.size() +
    // kConversionSlack bytes, and returns how many bytes it wrote. A carriage
    // return or Ctrl-Z at the end of `in` is held back until the next bytes (or
    // Finish) decide it.
    std::size_t Feed(std::string_view in, char* out);
    // Writes what is still held back (at most one byte), at the end of the file.
    std::size_t Finish(char* out);

private:
    bool held_carriage_return_ = false;
    bool held_ctrl_z_ = false;
};

// The number of carriage return + line feed pairs within `bytes`.
std::uint64_t CountLineEndPairs(std::string_view bytes);

}  // namespace lpd
