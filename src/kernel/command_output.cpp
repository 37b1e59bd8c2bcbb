// SPDX-License-Identifier: Apache-2.0
// What a program writes to its standard error, read through a pipe: passed
// on where it went before, and its last line kept for the caller to show.
#include "kernel/command_internal.h"

#include <unistd.h>

#include <cerrno>

namespace {

// A line longer than this is cut: it is shown on one line of a window.
constexpr std::size_t kLongestLine = 1000;

void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
}

}  // namespace

std::string ShowableLine(std::string_view line) {
    std::string shown;
    for (std::size_t i = 0; i < line.size() && shown.size() < kLongestLine; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        const bool c1 = byte == 0xc2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(line[i + 1]) <= 0x9f;
        if (byte == '\t') {
            shown += ' ';
        } else if (byte < 0x20 || byte == 0x7f || c1) {
            shown += '?';
            if (c1) ++i;
        } else {
            shown += line[i];
        }
    }
    return shown;
}

std::string ReadKeepingLastLine(int fd, int copyTo) {
    std::string line, last;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (copyTo >= 0) WriteAll(copyTo, buffer, static_cast<std::size_t>(got));
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] == '\n' || buffer[i] == '\r') {
                if (!line.empty()) last = line;
                line.clear();
            } else if (line.size() < kLongestLine) {
                line += buffer[i];
            }
        }
    }
    if (!line.empty()) last = line;
    return ShowableLine(last);
}
