// Flushing files to the disk.
#include "kernel/dos.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
