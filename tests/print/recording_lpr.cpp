// SPDX-License-Identifier: Apache-2.0
// Stands in for lpr: records which program ran and the arguments it got.
//   RECORDING_LPR_OUT       file to write: the program's path, then each
//                           argument, each followed by a NUL byte
//   RECORDING_LPR_WAIT_FOR  a file whose arrival it waits for before it ends
//   RECORDING_LPR_LOG       a file to which each run adds a line: its
//                           arguments, each followed by "|"
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (const char* out = std::getenv("RECORDING_LPR_OUT")) {
        std::ofstream record(out, std::ios::binary);
        record << std::filesystem::read_symlink("/proc/self/exe").string() << '\0';
        for (int i = 1; i < argc; ++i) record << argv[i] << '\0';
    }
    if (const char* log = std::getenv("RECORDING_LPR_LOG")) {
        std::ofstream line(log, std::ios::binary | std::ios::app);
        for (int i = 1; i < argc; ++i) line << argv[i] << '|';
        line << '\n';
    }
    if (const char* wait = std::getenv("RECORDING_LPR_WAIT_FOR")) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(wait) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return 0;
}
