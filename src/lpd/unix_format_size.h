// SPDX-License-Identifier: Apache-2.0
// The size a file takes in UNIX format, which the server is told before the
// data. A large file is counted in a few slices at once, one thread each: the
// count is a whole pass over the file before the first byte can go.
#pragma once

#include <cstdint>

#include "lpd/data_file.h"

namespace lpd {

struct UnixFormatSize {
    std::uint64_t bytes = 0;  // the size in UNIX format
    int error = 0;            // the errno of a read that failed, else 0
    bool shrank = false;      // the file ended before `measured`: it changed meanwhile
};

// Reads `fd` from its start to its end (past `measured`, the size it had,
// when it grew). Its reading buffers are its own, and gone when it returns.
UnixFormatSize CountUnixFormatSize(int fd, std::uint64_t measured);

}  // namespace lpd
