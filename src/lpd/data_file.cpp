// SPDX-License-Identifier: Apache-2.0
// Opening, spooling, measuring and reading the job's file.
#include "lpd/data_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "lpd/processors.h"
#include "lpd/text_file.h"
#include "lpd/unix_format.h"
#include "lpd/unix_format_size.h"

namespace lpd {
namespace {

constexpr std::size_t kPage = 4096;
// The most threads that take the file's reads in turn, one per processor:
// while one sends, the other reads and converts its next read. A third
// sent no faster and spun more while it waited for its turn.
constexpr unsigned kMostConversionThreads = 2;

}  // namespace

// One read of the file, with the byte after it, converted where it lies: it
// is read to a page of its own and converted to kInPlaceLead bytes in front.
struct alignas(kPage) ConversionBuffer {
    static constexpr std::size_t kReadAt = kPage;
    char bytes[kReadAt + kConversionReadSize + 1 + kConversionSlack];
};

// Whose turn it is to send, between the threads that convert the file. A
// turn passes every few dozen microseconds, sooner than a thread that sleeps
// is woken on a busy machine: one that waits for its turn spins a while first.
class ConversionTurns {
public:
    // Waits until the bytes of read `k` may go; false once the sending has ended.
    bool Await(std::uint64_t k) {
        constexpr std::chrono::microseconds kSpin{200};
        const auto spin_until = std::chrono::steady_clock::now() + kSpin;
        for (unsigned round = 1;; ++round) {
            const std::uint64_t next = next_.load(std::memory_order_acquire);
            if (next == k) return true;
            if (next == kEnded) return false;
            if (round % 64 == 0 && std::chrono::steady_clock::now() > spin_until) {
                next_.wait(next, std::memory_order_acquire);
            } else {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
        }
    }
    // Read `k`, whose turn it was, has gone: the next one may go, or, with
    // `last`, none (the file has ended, or reading or sending failed).
    void Pass(std::uint64_t k, bool last) {
        std::uint64_t expected = k;  // not once the sending has ended
        next_.compare_exchange_strong(expected, last ? kEnded : k + 1, std::memory_order_release,
                                      std::memory_order_relaxed);
        next_.notify_all();
    }
    // Nothing more goes.
    void End() {
        next_.store(kEnded, std::memory_order_release);
        next_.notify_all();
    }

    // Why the sending ended early; set by the thread whose turn it was.
    Result failure = Result::Ok();

private:
    static constexpr std::uint64_t kEnded = UINT64_MAX;
    std::atomic<std::uint64_t> next_{0};  // the read whose bytes go next
};

namespace {

Result Unreadable(const std::string& name, int error) {
    return Result::Fail(Error::FileUnreadable, "cannot read " + name + ": " + std::strerror(error));
}

std::string TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    return base != nullptr && base[0] == '/' ? base : "/tmp";
}

// A file of our own that no other process can reach and that goes when it is closed.
UniqueFd UnlinkedTemporaryFile() {
    const std::string directory = TemporaryFolder();
    UniqueFd fd(open(directory.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    if (fd.valid() || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string pattern = directory + "/vantrel-lpr-XXXXXX";
    fd = UniqueFd(mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.valid()) unlink(pattern.c_str());
    return fd;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

bool StandardInputIsRedirected() {
    struct stat info {};
    return fstat(STDIN_FILENO, &info) == 0 &&
           (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

Result DataFile::Open(const std::string& path, bool unix_format, DataFile& out, std::chrono::seconds stall) {
    // Without O_NONBLOCK a FIFO that no one writes holds the open for good.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return Unreadable(path, errno);
    return OpenDescriptor(std::move(fd), path, unix_format, stall, out);
}

Result DataFile::OpenStandardInput(bool unix_format, DataFile& out, std::chrono::seconds stall) {
    UniqueFd fd(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) return Unreadable(kStandardInputName, errno);
    return OpenDescriptor(std::move(fd), kStandardInputName, unix_format, stall, out);
}

Result DataFile::OpenDescriptor(UniqueFd fd, const std::string& name, bool unix_format, std::chrono::seconds stall,
                                DataFile& out) {
    out.name_ = name;
    out.unix_format_ = unix_format;
    out.not_text_ = false;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) return Unreadable(name, errno);
    if (S_ISDIR(info.st_mode)) return Unreadable(name, EISDIR);
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        out.fd_ = std::move(fd);
    } else {
        Result spooled = out.Spool(fd.get(), stall);
        if (!spooled.ok()) return spooled;
        if (fstat(out.fd_.get(), &info) != 0) return Unreadable(name, errno);
    }
    if (unix_format) {
        Result read = out.KeepAsItIsUnlessText();
        if (!read.ok()) return read;
    }
    if (!out.unix_format_) {
        out.size_ = static_cast<std::uint64_t>(info.st_size);
        return Result::Ok();
    }
    // The converted size: each CR LF pair loses its CR, a closing Ctrl-Z goes.
    UnixFormatSize counted = CountUnixFormatSize(out.fd_.get(), static_cast<std::uint64_t>(info.st_size));
    if (counted.error != 0) return Unreadable(name, counted.error);
    if (counted.shrank) return out.Changed();
    out.size_ = counted.bytes;
    return Result::Ok();
}

Result DataFile::KeepAsItIsUnlessText() {
    if (!block_) block_ = std::make_unique<FileBlock>();
    ssize_t got = -1;
    while ((got = pread(fd_.get(), block_->bytes, FileBlock::kSize, 0)) < 0 && errno == EINTR) {}
    if (got < 0) return Unreadable(name_, errno);
    if (!IsText(std::string_view(block_->bytes, static_cast<std::size_t>(got)))) {
        unix_format_ = false;
        not_text_ = true;
    }
    return Result::Ok();
}

Result DataFile::Spool(int source, std::chrono::seconds stall) {
    if (!block_) block_ = std::make_unique<FileBlock>();
    fd_ = UnlinkedTemporaryFile();
    if (!fd_.valid())
        return Result::Fail(Error::FileUnreadable,
                            "cannot spool " + name_ + ": no temporary file (" + std::strerror(errno) + ")");
    // A stream that does not end (a device such as /dev/zero) stops there,
    // before the temporary folder is full for everyone else.
    struct statvfs space {};
    const std::uint64_t room =
        fstatvfs(fd_.get(), &space) == 0 ? static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize / 2 : UINT64_MAX;
    const auto stall_ms = static_cast<int>(std::chrono::milliseconds(stall).count());
    for (std::uint64_t spooled = 0;;) {
        // A FIFO opened without a writer reads as ended until one comes, so
        // every read waits for bytes (or their end) first.
        pollfd ready{source, POLLIN, 0};
        const int polled = poll(&ready, 1, stall_ms);
        if (polled < 0 && errno == EINTR) continue;
        if (polled == 0)
            return Result::Fail(Error::TimedOut, "nothing came from " + name_ + " for " +
                                                     std::to_string(stall.count()) + " s; nothing was sent");
        ssize_t got = read(source, block_->bytes, FileBlock::kSize);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got < 0) return Unreadable(name_, errno);
        if (got == 0) return Result::Ok();
        spooled += static_cast<std::uint64_t>(got);
        if (spooled > room)
            return Result::Fail(Error::FileUnreadable,
                                "cannot spool " + name_ + ": it went on past " + std::to_string(room >> 20) +
                                    " MiB, half the space free in " + TemporaryFolder() + "; nothing was sent");
        if (!WriteAll(fd_.get(), block_->bytes, static_cast<std::size_t>(got)))
            return Result::Fail(Error::FileUnreadable,
                                "cannot spool " + name_ + ": " + std::strerror(errno != 0 ? errno : ENOSPC));
    }
}

Result DataFile::ForEachBlock(const std::function<Result(std::string_view)>& take) {
    // Read on to the end, past the size measured at the start, so that a file
    // that grew is noticed.
    if (!block_) block_ = std::make_unique<FileBlock>();
    for (std::uint64_t offset = 0;;) {
        ssize_t got = pread(fd_.get(), block_->bytes, FileBlock::kSize, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            return Unreadable(name_, errno);
        }
        if (got == 0) return Result::Ok();
        offset += static_cast<std::uint64_t>(got);
        Result taken = take(std::string_view(block_->bytes, static_cast<std::size_t>(got)));
        if (!taken.ok()) return taken;
    }
}

Result DataFile::Changed() const {
    return Result::Fail(Error::FileChanged, name_ + " changed while it was being sent");
}

bool DataFile::SizeUnchanged() const {
    struct stat info {};
    return fstat(fd_.get(), &info) == 0 && static_cast<std::uint64_t>(info.st_size) == size_;
}

void DataFile::ConvertReadsInTurn(std::uint64_t first, unsigned threads, ConversionBuffer& buffer,
                                  ConversionTurns& turns, const std::function<Result(std::string_view)>& hand_on) {
    char* const read = buffer.bytes + ConversionBuffer::kReadAt;
    char* const out = read - kInPlaceLead;
    // Reads on to the end, past the size measured at the start, so that a
    // file that grew is noticed.
    for (std::uint64_t k = first;; k += threads) {
        // The byte after the read tells whether a carriage return at its end goes.
        ssize_t got = -1;
        while ((got = pread(fd_.get(), read, kConversionReadSize + 1, static_cast<off_t>(k * kConversionReadSize))) <
                   0 &&
               errno == EINTR) {}
        const int error = got < 0 ? errno : 0;
        const bool last = got <= static_cast<ssize_t>(kConversionReadSize);
        std::size_t size = 0;
        if (got > 0) {
            const std::size_t taken = last ? static_cast<std::size_t>(got) : kConversionReadSize;
            UnixFormatConverter converter;
            size = converter.Feed(std::string_view(read, taken), out);
            size += last ? converter.Finish(out + size) : converter.FinishBefore(read[taken], out + size);
        }
        if (!turns.Await(k)) return;
        // Only the thread whose turn it is sends: the others wait above.
        Result result = error != 0 ? Unreadable(name_, error)
                        : size > 0 ? hand_on(std::string_view(out, size))
                                   : Result::Ok();
        if (!result.ok()) turns.failure = result;
        turns.Pass(k, last || !result.ok());
        if (last || !result.ok()) return;
    }
}

Result DataFile::StreamUnixFormat(const std::function<Result(std::string_view)>& hand_on) {
    // A few threads take the file's reads in turn: each converts its read
    // while another sends, then sends it itself, from its own cache, where
    // the converted bytes still are.
    const unsigned threads = std::min(kMostConversionThreads, AvailableProcessors());
    auto buffers = std::make_unique<ConversionBuffer[]>(threads);
    ConversionTurns turns;
    std::vector<std::thread> others;
    Result started = Result::Ok();
    for (unsigned first = 1; first < threads && started.ok(); ++first) {
        try {
            others.emplace_back([&, first] { ConvertReadsInTurn(first, threads, buffers[first], turns, hand_on); });
        } catch (const std::system_error& error) {
            started =
                Result::Fail(Error::FileUnreadable, "cannot convert " + name_ + ": no thread (" + error.what() + ")");
            turns.End();
        }
    }
    if (started.ok()) ConvertReadsInTurn(0, threads, buffers[0], turns, hand_on);
    for (std::thread& other : others) other.join();
    return started.ok() ? turns.failure : started;
}

Result DataFile::Stream(const std::function<Result(std::string_view)>& send) {
    std::uint64_t sent = 0;
    auto hand_on = [&](std::string_view bytes) {
        for (; !bytes.empty(); bytes.remove_prefix(std::min(bytes.size(), kChunkSize))) {
            std::string_view chunk = bytes.substr(0, kChunkSize);
            if (chunk.size() > size_ - sent) return Changed();
            sent += chunk.size();
            Result taken = send(chunk);
            if (!taken.ok()) return taken;
        }
        return Result::Ok();
    };
    Result read = unix_format_ ? StreamUnixFormat(hand_on) : ForEachBlock(hand_on);
    if (!read.ok()) return read;
    if (sent != size_) return Changed();
    return Result::Ok();
}

}  // namespace lpd
