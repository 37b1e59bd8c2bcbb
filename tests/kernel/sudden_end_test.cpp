// SPDX-License-Identifier: Apache-2.0
// Ending the process suddenly from one thread while another writes a file
// over its old content: the process goes only once that file is whole.
#include "kernel/dos.h"
#include "kernel/sudden_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SuddenEnd, SaysWhyAndWaitsForAFileBeingRewritten) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = ::testing::TempDir() + "/rewritten.ini";
    std::ofstream(path) << "old content, whole\n";
    EXPECT_EXIT(
        {
            std::atomic<bool> underWay{false};
            std::thread([&] {
                // As the in-place commit does: the old content goes, the new one comes.
                std::lock_guard whole(FileRewriteMutex());
                underWay = true;
                std::ofstream(path, std::ios::trunc) << "new ";
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::ofstream(path, std::ios::app) << "content, whole\n";
            }).detach();
            while (!underWay) std::this_thread::yield();
            KernelEndProcessSuddenly("vantrel: gone\n", 3);
        },
        ::testing::ExitedWithCode(3), "^vantrel: gone\n$");
    EXPECT_EQ(Read(path), "new content, whole\n");
    std::remove(path.c_str());
}

}  // namespace
