// SPDX-License-Identifier: Apache-2.0
// Flushing files to the disk.
#include "kernel/dos.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Files, BufResetWritesWhatTheStreamHeld) {
    std::string path = ::testing::TempDir() + "/bufreset.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("kept", file);
    EXPECT_EQ(DosBufReset(file), NO_ERROR);
    // Readable by another stream before this one is closed.
    std::FILE* reader = std::fopen(path.c_str(), "r");
    char text[8] = {};
    ASSERT_NE(std::fgets(text, sizeof text, reader), nullptr);
    EXPECT_STREQ(text, "kept");
    std::fclose(reader);
    std::fclose(file);
    EXPECT_EQ(DosBufReset(nullptr), ERROR_INVALID_HANDLE);
}

// Only a regular file opens; a FIFO with no writer is refused at once rather
// than waited on.
TEST(Files, OpenRegularFileRefusesEverythingElseAtOnce) {
    std::string folder = ::testing::TempDir() + "/open-regular-" + std::to_string(getpid());
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::FILE* made = std::fopen((folder + "/file").c_str(), "w");
    ASSERT_NE(made, nullptr);
    std::fclose(made);
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0644), 0);
    const struct {
        std::string path;
        APIRET result;
    } cases[] = {
        {folder + "/file", NO_ERROR},       {folder + "/fifo", ERROR_ACCESS_DENIED},     {folder, ERROR_ACCESS_DENIED},
        {"/dev/null", ERROR_ACCESS_DENIED}, {folder + "/missing", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        std::FILE* file = reinterpret_cast<std::FILE*>(1);
        EXPECT_EQ(DosOpenRegularFile(c.path.c_str(), "rb", &file), c.result) << c.path;
        EXPECT_EQ(file != nullptr, c.result == NO_ERROR) << c.path;
        if (file) std::fclose(file);
    }
    std::remove((folder + "/file").c_str());
    std::remove((folder + "/fifo").c_str());
    rmdir(folder.c_str());
}

}  // namespace
