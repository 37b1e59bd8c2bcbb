// The file of a print job, read in fixed-size chunks so that memory does not
// grow with the file. In UNIX format the size the server is told is the
// converted size, so the file is read twice: once to count, once to send.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lpd/result.h"
#include "lpd/unique_fd.h"

namespace lpd {

inline constexpr std::size_t kChunkSize = 64 * 1024;

class DataFile {
 public:
  // Opens a regular file and measures the bytes it will give.
  static Result Open(const std::string& path, bool unix_format, DataFile& out);

  // The number of bytes Stream hands on.
  std::uint64_t size() const { return size_; }

  // Reads the file from its start and hands its bytes, converted when asked,
  // to `send` in chunks. Fails when the file no longer gives exactly size()
  // bytes; `send` then never gets more than size() bytes.
  Result Stream(const std::function<Result(std::string_view)>& send);

 private:
  // Calls `take` with each chunk the file gives from its start.
  Result ForEachChunk(const std::function<Result(std::string_view)>& take);

  std::string path_;
  bool unix_format_ = false;
  UniqueFd fd_;
  std::uint64_t size_ = 0;
  std::vector<char> buffer_;
  std::string converted_;
};

}  // namespace lpd
