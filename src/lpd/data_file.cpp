// Opening, spooling, measuring and reading the job's file.
#include "lpd/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "lpd/unix_format.h"

namespace lpd {
namespace {

// The converted bytes of a block, with the few kept from the block before.
// Only whole pages of them are sent while more follow: the kernel copies
// page-aligned pieces into and out of a socket's buffers much faster.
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
  std::uint64_t size = 0, pairs = 0;
  bool carriage_return = false;
  char last = 0;
  Result counted = out.ForEachBlock([&](std::string_view block) {
    size += block.size();
    if (carriage_return && block.front() == '\n') ++pairs;
    pairs += CountLineEndPairs(block);
    carriage_return = block.back() == '\r';
    last = block.back();
    return Result::Ok();
  });
  out.size_ = size - pairs - (last == '\x1a' ? 1 : 0);
  return counted;
}

Result DataFile::Spool(int source) {
  if (!block_) block_ = std::make_unique<FileBlock>();
  fd_ = UnlinkedTemporaryFile();
  if (!fd_.valid())
    return Result::Fail(Error::FileUnreadable, "cannot spool " + name_ + ": no temporary file (" +
                                                   std::strerror(errno) + ")");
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
  Result read = Result::Ok();
  if (!unix_format_) {
    read = ForEachBlock(hand_on);
  } else {
    UnixFormatConverter converter;
    auto converted = std::make_unique<ConvertedBlock>();
    std::size_t kept = 0;  // converted bytes short of a whole page, sent with the next block
    read = ForEachBlock([&](std::string_view block) {
      const std::size_t ready = kept + converter.Feed(block, converted->bytes + kept);
      const std::size_t pages = ready / kPage * kPage;
      kept = ready - pages;
      Result taken = hand_on(std::string_view(converted->bytes, pages));
      std::memmove(converted->bytes, converted->bytes + pages, kept);
      return taken;
    });
    if (read.ok()) read = hand_on(std::string_view(converted->bytes, kept + converter.Finish(converted->bytes + kept)));
  }
  if (!read.ok()) return read;
  if (sent != size_) return Changed();
  return Result::Ok();
}

}  // namespace lpd
