// SPDX-License-Identifier: Apache-2.0
// The file of a print job. Its bytes go in bounded pieces, so memory does not
// grow with the file: as they are, straight from the file to the socket; in
// UNIX format read a part at a time and converted in place, after one pass
// that counts the converted size the server is told first. A file that is
// not text goes as it is even when UNIX format is asked for. Anything but a
// regular file (standard input, a pipe, a device), and a regular file whose
// size says nothing (0, as the system's own files under /proc give), is first
// spooled to an unlinked temporary file, so its size is known and its first
// block can be looked at.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "lpd/result.h"
#include "lpd/unique_fd.h"

namespace lpd {

// How much of the file a read takes when it goes in UNIX format. The bytes
// go on to the server a read at a time: few large sends cost the system far
// less than many small ones (1 GiB to a loopback reader took 240 to 300 ms
// in sends of 128 KiB, 160 to 210 ms in sends of 512 KiB).
inline constexpr std::size_t kConversionReadSize = 512 * 1024;

// The most that Stream hands on at once.
inline constexpr std::size_t kChunkSize = kConversionReadSize;

// A block of the file as it is read: page-aligned, since the kernel copied
// the file into a buffer 8 or 16 bytes off a cache line four times slower.
struct alignas(4096) FileBlock {
    static constexpr std::size_t kSize = 64 * 1024;
    char bytes[kSize];
};

// The name that messages and the control file give standard input.
inline constexpr const char* kStandardInputName = "standard input";

struct ConversionBuffer;
class ConversionTurns;

class DataFile {
public:
    // Opens the file (spooling it when it is not a regular one) and measures
    // the bytes it will give; with `unix_format`, in UNIX format when it is
    // text. Opening never waits (a FIFO with no writer yet); a spool waits
    // for the next bytes for at most `stall`, and takes no more than half
    // the space free in the temporary folder when it starts.
    static Result Open(const std::string& path, bool unix_format, DataFile& out,
                       std::chrono::seconds stall = kDefaultStall);
    // The same for standard input.
    static Result OpenStandardInput(bool unix_format, DataFile& out, std::chrono::seconds stall = kDefaultStall);

    static constexpr std::chrono::seconds kDefaultStall{60};

    // The number of bytes the file gives.
    std::uint64_t size() const { return size_; }
    // True when the file goes in UNIX format: it was asked for and the file is text.
    bool unix_format() const { return unix_format_; }
    // True when UNIX format was asked for but the file is not text (lpd/text_file.h),
    // so that it goes as it is.
    bool not_text() const { return not_text_; }
    // The file, to be read from offset 0, when its bytes go as they are.
    int fd() const { return fd_.get(); }

    // Reads the file from its start and hands its bytes, converted when asked,
    // to `send` in chunks of at most kChunkSize. Fails when the file no longer
    // gives exactly size() bytes; `send` then never gets more than size() bytes.
    Result Stream(const std::function<Result(std::string_view)>& send);

    // The failure for a file that no longer gives size() bytes.
    Result Changed() const;
    // True while the file as it is still has the size it had when opened.
    bool SizeUnchanged() const;

private:
    static Result OpenDescriptor(UniqueFd fd, const std::string& name, bool unix_format, std::chrono::seconds stall,
                                 DataFile& out);
    // Turns UNIX format off for a file whose first block is not text.
    Result KeepAsItIsUnlessText();
    // Copies what `source` gives to an unlinked temporary file, which becomes
    // the file; fails when `source` gives nothing for `stall`.
    Result Spool(int source, std::chrono::seconds stall);
    // Stream's part for UNIX format: `hand_on` takes the converted bytes.
    Result StreamUnixFormat(const std::function<Result(std::string_view)>& hand_on);
    // Converts every read of the file that falls to this thread, of
    // `threads` taking turns, from read `first` on, in `buffer`, and hands
    // each on when `turns` says it is its turn.
    void ConvertReadsInTurn(std::uint64_t first, unsigned threads, ConversionBuffer& buffer, ConversionTurns& turns,
                            const std::function<Result(std::string_view)>& hand_on);
    // Calls `take` with each block of the raw file from its start.
    Result ForEachBlock(const std::function<Result(std::string_view)>& take);

    std::string name_;
    bool unix_format_ = false;
    bool not_text_ = false;
    UniqueFd fd_;
    std::uint64_t size_ = 0;
    std::unique_ptr<FileBlock> block_;
};

// True when standard input is a file or a pipe, not a terminal or a device:
// then lpr without a file argument prints what comes in.
bool StandardInputIsRedirected();

}  // namespace lpd
