// SPDX-License-Identifier: Apache-2.0
// Conversion to UNIX format.
#include "lpd/unix_format.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lpd {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1a';

#if defined(__SSE2__)
// Copies 64 bytes, every one read before any is written, so that `to` may
// lie within the bytes `from` names.
inline void Move64(char* to, const char* from) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), d);
}
#endif

// Copies `in` to `out` less the carriage return of every CR LF pair within
// it; returns the bytes written, and may write up to 64 bytes past them. A
// text line is a few dozen bytes long, so a search per line costs more than
// a look at 64 bytes at a time: a mask of the pairs' places, then one copy of
// fixed size per stretch between them (a fixed size needs no call and no
// branch on the length). In place, with `out` kInPlaceLead bytes or more in
// front of `in`: a write ends at most 64 bytes past the output so far, which
// is no further than the first byte still to read.
std::size_t DropPairedCarriageReturns(const char* in, std::size_t size, char* out) {
    std::size_t i = 0, j = 0;
#if defined(__SSE2__)
    constexpr std::size_t kBlock = 64;
    const __m128i carriage_return = _mm_set1_epi8(kCarriageReturn);
    const __m128i line_feed = _mm_set1_epi8(kLineFeed);
    // The byte after the block and every stretch's copy stay within `in` while
    // two blocks remain.
    for (; i + 2 * kBlock <= size; i += kBlock) {
        std::uint64_t pairs = 0;
        for (std::size_t k = 0; k < kBlock; k += 16) {
            __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k));
            __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + k + 1));
            auto found = static_cast<unsigned>(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(here, carriage_return), _mm_cmpeq_epi8(next, line_feed))));
            pairs |= static_cast<std::uint64_t>(found) << k;
        }
        std::size_t start = 0;  // the first byte of the block not yet copied
        for (; pairs != 0; pairs &= pairs - 1) {
            auto at = static_cast<std::size_t>(std::countr_zero(pairs));
            Move64(out + j, in + i + start);
            j += at - start;
            start = at + 1;
        }
        Move64(out + j, in + i + start);
        j += kBlock - start;
    }
#endif
    for (; i < size; ++i) {
        if (in[i] == kCarriageReturn && i + 1 < size && in[i + 1] == kLineFeed) continue;
        out[j++] = in[i];
    }
    return j;
}

}  // namespace

std::size_t UnixFormatConverter::Feed(std::string_view in, char* out) {
    if (in.empty()) return 0;
    std::size_t written = 0;
    if (held_ctrl_z_) out[written++] = kCtrlZ;  // more bytes follow, so it did not close the file
    held_ctrl_z_ = false;
    if (held_carriage_return_) {
        held_carriage_return_ = false;
        out[written++] = in.front() == kLineFeed ? kLineFeed : kCarriageReturn;
        if (in.front() == kLineFeed) in.remove_prefix(1);
    }
    const bool ends_in_ctrl_z = !in.empty() && in.back() == kCtrlZ;
    // A carriage return at the end waits for the byte after it.
    if (!in.empty() && in.back() == kCarriageReturn) {
        held_carriage_return_ = true;
        in.remove_suffix(1);
    }
    written += DropPairedCarriageReturns(in.data(), in.size(), out + written);
    // A Ctrl-Z at the end may be the one that closes the file.
    if (ends_in_ctrl_z) {
        --written;
        held_ctrl_z_ = true;
    }
    return written;
}

std::size_t UnixFormatConverter::Finish(char* out) {
    std::size_t written = 0;
    if (held_carriage_return_) out[written++] = kCarriageReturn;
    held_carriage_return_ = false;
    held_ctrl_z_ = false;
    return written;
}

std::size_t UnixFormatConverter::FinishBefore(char next, char* out) {
    std::size_t written = 0;
    // A carriage return before a line feed goes; a Ctrl-Z with bytes after it stays.
    if ((held_carriage_return_ && next != kLineFeed) || held_ctrl_z_)
        out[written++] = held_ctrl_z_ ? kCtrlZ : kCarriageReturn;
    held_carriage_return_ = false;
    held_ctrl_z_ = false;
    return written;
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

}  // namespace lpd
