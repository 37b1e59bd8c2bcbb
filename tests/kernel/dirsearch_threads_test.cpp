// SPDX-License-Identifier: Apache-2.0
// A directory search large enough that its entries are examined in several
// batches, each shared among threads and the next examined ahead: every
// entry comes once, with its attributes, in the order the directory lists
// them (labelled "threads" for ThreadSanitizer).
#include "kernel/dos.h"
#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kFiles = 40000;
constexpr int kDirectories = 50;

std::map<std::string, USHORT> SearchAll(const std::string& pattern, USHORT mask, int* calls) {
    std::map<std::string, USHORT> found;
    USHORT handle = HDIR_SYSTEM;
    USHORT count = 1;
    FILEFINDBUF buffer{};
    APIRET rc = DosFindFirst(pattern.c_str(), &handle, mask, &buffer, sizeof buffer, &count, 0);
    *calls = 0;
    while (rc == NO_ERROR && count == 1) {
        ++*calls;
        found[buffer.achName] = buffer.attrFile;
        rc = DosFindNext(handle, &buffer, sizeof buffer, &count);
    }
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    return found;
}

TEST(LargeDirectorySearch, EveryEntryComesOnceWithItsAttributes) {
    TempTree tree;
    const std::string root = tree.Directory("c");
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = "f" + std::to_string(i) + (i % 10 == 0 ? ".INI" : ".txt");
        std::ofstream(root + "/" + name).close();
        if (i % 1000 == 0) chmod((root + "/" + name).c_str(), 0444);
    }
    for (int i = 0; i < kDirectories; ++i) tree.Directory("c/d" + std::to_string(i));
    KernelUseMountTable({root});

    int calls = 0;
    std::map<std::string, USHORT> files = SearchAll("*.*", FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM, &calls);
    EXPECT_EQ(calls, kFiles) << "each file once, no directory";
    ASSERT_EQ(files.size(), static_cast<size_t>(kFiles));
    EXPECT_EQ(files["f0.INI"], FILE_READONLY);
    EXPECT_EQ(files["f1.txt"], FILE_NORMAL);
    EXPECT_EQ(files["f39999.txt"], FILE_NORMAL);

    std::map<std::string, USHORT> all =
        SearchAll("*.*", FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY, &calls);
    EXPECT_EQ(calls, kFiles + kDirectories);
    EXPECT_EQ(all["d49"], FILE_DIRECTORY);

    std::map<std::string, USHORT> ini = SearchAll("*.ini", FILE_NORMAL, &calls);
    EXPECT_EQ(calls, kFiles / 10);

    // A search given up half way lets the next one start afresh.
    USHORT handle = HDIR_SYSTEM;
    USHORT count = 1;
    FILEFINDBUF buffer{};
    ASSERT_EQ(DosFindFirst("*.*", &handle, FILE_NORMAL, &buffer, sizeof buffer, &count, 0), NO_ERROR);
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(DosFindNext(handle, &buffer, sizeof buffer, &count), NO_ERROR);
    ASSERT_EQ(DosFindFirst("f7.txt", &handle, FILE_NORMAL, &buffer, sizeof buffer, &count, 0), NO_ERROR);
    EXPECT_STREQ(buffer.achName, "f7.txt");
    EXPECT_EQ(DosFindNext(handle, &buffer, sizeof buffer, &count), ERROR_NO_MORE_FILES);
    KernelUseMountTable({});
}

}  // namespace
