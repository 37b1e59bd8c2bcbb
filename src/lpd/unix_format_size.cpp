// SPDX-License-Identifier: Apache-2.0
// Counting a file's size in UNIX format, in slices read side by side.
#include "lpd/unix_format_size.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "lpd/processors.h"
#include "lpd/unix_format.h"

namespace lpd {
namespace {

constexpr char kCtrlZ = '\x1a';
// Below this much per slice a thread costs more than it saves. A slice per
// processor, up to eight, reads faster than fewer (a 1 GiB file on 7
// processors: 4 slices 55 ms, 7 slices 35 to 40 ms); more than the
// processors there are only take turns.
constexpr std::uint64_t kSmallestSlice = 32ull << 20;
constexpr unsigned kMostSlices = 8;
constexpr std::uint64_t kToTheEnd = UINT64_MAX;

struct Slice {
    std::uint64_t begin = 0, end = kToTheEnd;  // the bytes [begin, end) of the file
    std::uint64_t bytes = 0, pairs = 0;        // bytes read, CR LF pairs within them
    char first = 0, last = 0;
    int error = 0;
};

void CountSlice(int fd, FileBlock& block, Slice& slice) {
    for (std::uint64_t offset = slice.begin; offset < slice.end;) {
        auto want = static_cast<std::size_t>(std::min<std::uint64_t>(FileBlock::kSize, slice.end - offset));
        ssize_t got = pread(fd, block.bytes, want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) slice.error = errno;
        if (got <= 0) return;
        const std::string_view bytes(block.bytes, static_cast<std::size_t>(got));
        if (slice.bytes == 0) slice.first = bytes.front();
        if (slice.bytes > 0 && slice.last == '\r' && bytes.front() == '\n') ++slice.pairs;
        slice.pairs += CountLineEndPairs(bytes);
        slice.last = bytes.back();
        slice.bytes += bytes.size();
        offset += bytes.size();
    }
}

}  // namespace

UnixFormatSize CountUnixFormatSize(int fd, std::uint64_t measured) {
    const auto count = static_cast<unsigned>(
        std::clamp<std::uint64_t>(measured / kSmallestSlice, 1, std::min(kMostSlices, AvailableProcessors())));
    // Slices of whole blocks, so every read starts on a page; the last one reads to the end.
    const std::uint64_t length = measured / count / FileBlock::kSize * FileBlock::kSize;
    std::vector<Slice> slices(count);
    for (unsigned k = 0; k < count; ++k) {
        slices[k].begin = k * length;
        if (k + 1 < count) slices[k].end = (k + 1) * length;
    }
    auto blocks = std::make_unique<FileBlock[]>(count);
    std::vector<std::thread> threads;
    for (unsigned k = 1; k < count; ++k) {
        try {
            threads.emplace_back(CountSlice, fd, std::ref(blocks[k]), std::ref(slices[k]));
        } catch (const std::system_error&) {  // no thread to be had: this one reads the slice
            CountSlice(fd, blocks[k], slices[k]);
        }
    }
    CountSlice(fd, blocks[0], slices[0]);
    for (std::thread& thread : threads) thread.join();

    UnixFormatSize size;
    std::uint64_t bytes = 0, pairs = 0;
    char last = 0;
    for (const Slice& slice : slices) {
        if (slice.error != 0) size.error = slice.error;
        if (slice.end != kToTheEnd && slice.bytes != slice.end - slice.begin) size.shrank = true;
        if (slice.bytes == 0) continue;
        if (bytes > 0 && last == '\r' && slice.first == '\n') ++pairs;  // a pair across two slices
        bytes += slice.bytes;
        pairs += slice.pairs;
        last = slice.last;
    }
    size.bytes = bytes - pairs - (last == kCtrlZ ? 1 : 0);
    return size;
}

}  // namespace lpd
