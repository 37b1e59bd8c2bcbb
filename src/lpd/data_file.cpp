// Reading the job's file.
#include "lpd/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "lpd/unix_format.h"

namespace lpd {
namespace {

Result Unreadable(const std::string& path, int error) {
  return Result::Fail(Error::FileUnreadable, "cannot read " + path + ": " + std::strerror(error));
}

}  // namespace

Result DataFile::Open(const std::string& path, bool unix_format, DataFile& out) {
  out.path_ = path;
  out.unix_format_ = unix_format;
  out.fd_ = UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!out.fd_.valid()) return Unreadable(path, errno);
  struct stat info {};
  if (fstat(out.fd_.get(), &info) != 0) return Unreadable(path, errno);
  if (!S_ISREG(info.st_mode))
    return Result::Fail(Error::FileUnreadable, "cannot read " + path + ": not a regular file");
  out.buffer_.resize(kChunkSize);
  if (!unix_format) {
    out.size_ = static_cast<std::uint64_t>(info.st_size);
    return Result::Ok();
  }
  std::uint64_t size = 0;
  Result counted = out.ForEachChunk([&size](std::string_view chunk) {
    size += chunk.size();
    return Result::Ok();
  });
  out.size_ = size;
  return counted;
}

Result DataFile::ForEachChunk(const std::function<Result(std::string_view)>& take) {
  if (lseek(fd_.get(), 0, SEEK_SET) != 0) return Unreadable(path_, errno);
  UnixFormatConverter converter;
  for (;;) {
    ssize_t got = read(fd_.get(), buffer_.data(), buffer_.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Unreadable(path_, errno);
    }
    std::string_view chunk(buffer_.data(), static_cast<std::size_t>(got));
    if (unix_format_) {
      converted_.clear();
      if (got == 0)
        converter.Finish(converted_);
      else
        converter.Feed(chunk, converted_);
      chunk = converted_;
    }
    if (!chunk.empty()) {
      Result taken = take(chunk);
      if (!taken.ok()) return taken;
    }
    if (got == 0) return Result::Ok();
  }
}

Result DataFile::Stream(const std::function<Result(std::string_view)>& send) {
  auto changed = [this] { return Result::Fail(Error::FileChanged, path_ + " changed while it was being sent"); };
  std::uint64_t sent = 0;
  Result read = ForEachChunk([&](std::string_view chunk) {
    if (chunk.size() > size_ - sent) return changed();
    sent += chunk.size();
    return send(chunk);
  });
  if (!read.ok()) return read;
  if (sent != size_) return changed();
  return Result::Ok();
}

}  // namespace lpd
