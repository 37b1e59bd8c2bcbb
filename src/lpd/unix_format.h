// SPDX-License-Identifier: Apache-2.0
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
// Feed may convert within one buffer: with `out` this many bytes or more in
// front of `in`, its writes never reach bytes it has still to read (they end
// at most 64 bytes past what it has written, one byte held from the chunk
// before included; twice that keeps a cache line's room to spare).
inline constexpr std::size_t kInPlaceLead = 128;

class UnixFormatConverter {
public:
    // Writes the converted form of `in` to `out`, which has room for in.size() +
    // kConversionSlack bytes, and returns how many bytes it wrote. `out` is
    // apart from `in`, or kInPlaceLead or more bytes in front of it. A carriage
    // return or Ctrl-Z at the end of `in` is held back until the next bytes (or
    // Finish) decide it.
    std::size_t Feed(std::string_view in, char* out);
    // Writes what is still held back (at most one byte), at the end of the file.
    std::size_t Finish(char* out);
    // Writes what is still held back (at most one byte) where `next` follows,
    // the first byte of a part of the file converted apart from this one.
    std::size_t FinishBefore(char next, char* out);

private:
    bool held_carriage_return_ = false;
    bool held_ctrl_z_ = false;
};

// The number of carriage return + line feed pairs within `bytes`.
std::uint64_t CountLineEndPairs(std::string_view bytes);

}  // namespace lpd
