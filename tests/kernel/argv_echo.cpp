// SPDX-License-Identifier: Apache-2.0
// Test helper: records which executable ran and the arguments that arrived,
// so that a test sees exactly what a started program received.
//   ARGV_ECHO_OUT    file to write: the executable's path, then each argument,
//                    each followed by a NUL byte
//   ARGV_ECHO_SAY    text to print on standard output
//   ARGV_ECHO_COMPLAIN text to print on standard error
//   ARGV_ECHO_EXIT   exit code
//   ARGV_ECHO_RAISE  number of a signal to kill itself with
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    if (const char* out = std::getenv("ARGV_ECHO_OUT")) {
        char exe[4096];
        const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        std::ofstream record(out, std::ios::binary);
        record << std::string(exe, length > 0 ? static_cast<std::size_t>(length) : 0) << '\0';
        for (int i = 1; i < argc; ++i) record << argv[i] << '\0';
    }
    if (const char* say = std::getenv("ARGV_ECHO_SAY")) std::fputs(say, stdout);
    std::fflush(stdout);
    if (const char* complaint = std::getenv("ARGV_ECHO_COMPLAIN")) std::fputs(complaint, stderr);
    if (const char* sig = std::getenv("ARGV_ECHO_RAISE")) std::raise(std::atoi(sig));
    if (const char* code = std::getenv("ARGV_ECHO_EXIT")) return std::atoi(code);
    return 0;
}
