// Opening, spooling, measuring and reading the job's file.
#include "lpd/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include "lpd/buffer_ring.h"
#include "lpd/unix_format.h"
#include "lpd/unix_format_size.h"

namespace lpd {
namespace {

// The converted bytes of a block, with the few kept from the block before.
// Only whole pages of them are sent while more follow: on loopback the
// server's side took twice the time to read pieces of odd sizes.
constexpr std::size_t kPage = 4096;
struct alignas(kPage) ConvertedBlock {
    char bytes[kPage + FileBlock::kSize + kConversionSlack];
};

Result Unreadable(const std::string& name, int error) {
    return Result::Fail(Error::FileUnreadable, "cannot read " + name + ": " + std::strerror(error));
}

// A file of our own that no other process can reach and that goes when it is closed.
UniqueFd UnlinkedTemporaryFile() {
    const char* base = std::getenv("TMPDIR");
    std::string directory = base != nullptr && base[0] == '/' ? base : "/tmp";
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

Result DataFile::Open(const std::string& path, bool unix_format, DataFile& out) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return Unreadable(path, errno);
    return OpenDescriptor(std::move(fd), path, unix_format, out);
}

Result DataFile::OpenStandardInput(bool unix_format, DataFile& out) {
    UniqueFd fd(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
    if (!fd.valid()) return Unreadable(kStandardInputName, errno);
    return OpenDescriptor(std::move(fd), kStandardInputName, unix_format, out);
}

Result DataFile::OpenDescriptor(UniqueFd fd, const std::string& name, bool unix_format, DataFile& out) {
    out.name_ = name;
    out.unix_format_ = unix_format;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) return Unreadable(name, errno);
    if (S_ISDIR(info.st_mode)) return Unreadable(name, EISDIR);
    if (S_ISREG(info.st_mode)) {
        out.fd_ = std::move(fd);
    } else {
        Result spooled = out.Spool(fd.get());
        if (!spooled.ok()) return spooled;
        if (fstat(out.fd_.get(), &info) != 0) return Unreadable(name, errno);
    }
    if (!unix_format) {
        out.size_ = static_cast<std::uint64_t>(info.st_size);
        return Result::Ok();
    }
    // The converted size: each CR LF pair loses its CR, a closing Ctrl-Z goes.
    if (!out.block_) out.block_ = std::make_unique<FileBlock>();
    UnixFormatSize counted = CountUnixFormatSize(out.fd_.get(), static_cast<std::uint64_t>(info.st_size), *out.block_);
    if (counted.error != 0) return Unreadable(name, counted.error);
    if (counted.shrank) return out.Changed();
    out.size_ = counted.bytes;
    return Result::Ok();
}

Result DataFile::Spool(int source) {
    if (!block_) block_ = std::make_unique<FileBlock>();
    fd_ = UnlinkedTemporaryFile();
    if (!fd_.valid())
        return Result::Fail(Error::FileUnreadable,
                            "cannot spool " + name_ + ": no temporary file (" + std::strerror(errno) + ")");
    for (;;) {
        ssize_t got = read(source, block_->bytes, FileBlock::kSize);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Unreadable(name_, errno);
        if (got == 0) return Result::Ok();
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

Result DataFile::StreamUnixFormat(const std::function<Result(std::string_view)>& hand_on) {
    // A thread of its own reads and converts the file while this one sends
    // what it made last: each takes about as long as the other.
    auto ring = std::make_unique<BufferRing<ConvertedBlock, 3>>();
    Result converted = Result::Ok();
    auto convert = [&] {
        UnixFormatConverter converter;
        const ConvertedBlock* last = nullptr;
        std::size_t last_pages = 0, kept = 0;  // converted bytes short of a whole page, sent with the next block
        auto next = [&](std::string_view block) {
            ConvertedBlock* into = ring->NextFree();
            if (into == nullptr) return false;
            if (kept > 0) std::memcpy(into->bytes, last->bytes + last_pages, kept);
            const std::size_t ready = kept + (block.empty() ? converter.Finish(into->bytes + kept)
                                                            : converter.Feed(block, into->bytes + kept));
            last_pages = block.empty() ? ready : ready / kPage * kPage;
            kept = ready - last_pages;
            last = into;
            ring->Fill(last_pages);
            return true;
        };
        converted = ForEachBlock([&](std::string_view block) {
            // Once the sending side has stopped, its failure is the one to report.
            return next(block) ? Result::Ok() : Result::Fail(Error::ConnectionLost, "");
        });
        if (converted.ok()) next({});
        ring->Finish();
    };
    std::thread converting;
    try {
        converting = std::thread(convert);
    } catch (const std::system_error& error) {
        return Result::Fail(Error::FileUnreadable, "cannot convert " + name_ + ": no thread (" + error.what() + ")");
    }
    Result sent = Result::Ok();
    std::size_t size = 0;
    while (const ConvertedBlock* block = ring->NextFilled(size)) {
        sent = hand_on(std::string_view(block->bytes, size));
        if (!sent.ok()) break;
        ring->Empty();
    }
    ring->Stop();
    converting.join();
    return sent.ok() ? converted : sent;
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
