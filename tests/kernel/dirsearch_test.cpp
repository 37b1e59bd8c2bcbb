// SPDX-License-Identifier: Apache-2.0
// Directory search over a fixture tree on drive C:, with an empty drive D:.
#include "kernel/dos.h"
#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Checks DosFindFirst, DosFindNext and DosFindClose against a small tree rebuilt for each test and
// mounted as two drives. Most tests run a whole search through SearchAll, which reads one entry
// per call on the shared default handle, and compare names and attributes with a literal list.
// Where the order of entries is not fixed, the list first goes through ByName. Tests about buffer
// size, restarting or separate handles make the calls themselves, because there the state between
// two calls is what matters.
inline constexpr USHORT kDirectoryListMask = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;  // 0x17
inline constexpr USHORT kFileListMask = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM;                        // 0x07

struct Found {
    // EXPECT_EQ on whole vectors needs this equality, and the stream operator below makes a
    // mismatch readable, such as "sub:10" for a directory.
    std::string name;
    USHORT attributes;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& found) {
    return out << found.name << ":" << std::hex << found.attributes;
}

// Every entry of a search on the default handle, one per call, in the order
// they come.
std::vector<Found> SearchAll(const std::string& pattern, USHORT mask, APIRET* firstResult = nullptr) {
    std::vector<Found> found;
    USHORT handle = HDIR_SYSTEM;
    // The count goes both ways: it asks for one entry and comes back as the number delivered. It
    // is still 1 whenever the loop goes round, so it needs no resetting before DosFindNext.
    USHORT count = 1;
    FILEFINDBUF buffer{};
    APIRET rc = DosFindFirst(pattern.c_str(), &handle, mask, &buffer, sizeof buffer, &count, 0);
    if (firstResult) *firstResult = rc;
    EXPECT_EQ(handle, HDIR_SYSTEM);
    while (rc == NO_ERROR && count == 1) {
        EXPECT_EQ(buffer.cchName, std::strlen(buffer.achName));
        found.push_back({buffer.achName, buffer.attrFile});
        rc = DosFindNext(handle, &buffer, sizeof buffer, &count);
    }
    // However the search stops, at its end or by failing on the first call, the count must have
    // dropped to 0.
    EXPECT_EQ(count, 0);
    return found;
}

// Sorting by name makes the comparison independent of directory order. A name delivered twice
// would collapse into one key here, so a test that cares about duplicates must also check the
// vector's size.
std::map<std::string, USHORT> ByName(const std::vector<Found>& found) {
    std::map<std::string, USHORT> names;
    for (const Found& each : found) names[each.name] = each.attributes;
    return names;
}

class DirectorySearch : public ::testing::Test {
protected:
    // The tree must be declared before the two paths, since members are initialised in order and
    // both paths are made by calling it.
    TempTree tree;
    const std::string c = tree.Directory("c");
    const std::string emptyDrive = tree.Directory("d");

    void SetUp() override {
        tree.File("c/a.ini", "[a]");
        tree.File("c/B.Ini");
        tree.File("c/a.txt", "hello");
        tree.File("c/.profile.ini");
        tree.File("c/ro.txt", "", 0444);
        tree.File("c/sub/inner.txt");
        tree.Directory("c/.cache");
        tree.Directory("c/empty");
        // The position in the list gives the letter: the first directory is C:, the second D:.
        KernelUseMountTable({c, emptyDrive});
    }
};

TEST_F(DirectorySearch, TheRootListsEveryEntryWithItsAttributesAndNoDots) {
    const std::map<std::string, USHORT> expected{
        {"a.ini", FILE_NORMAL},    {"B.Ini", FILE_NORMAL},
        {"a.txt", FILE_NORMAL},    {".profile.ini", FILE_HIDDEN},
        {"ro.txt", FILE_READONLY}, {"sub", FILE_DIRECTORY},
        {"empty", FILE_DIRECTORY}, {".cache", FILE_DIRECTORY | FILE_HIDDEN},
    };
    const std::vector<Found> found = SearchAll("*.*", kDirectoryListMask);
    EXPECT_EQ(found.size(), expected.size()) << "each entry once";
    EXPECT_EQ(ByName(found), expected);
}

// The mask adds hidden entries and directories to the ordinary ones; it does not filter down to
// them. Thus ro.txt comes even with FILE_NORMAL, and FILE_DIRECTORY alone still lists the plain
// files. An entry with two such attributes needs both bits: .cache is a hidden directory and stays
// out of the last case.
TEST_F(DirectorySearch, HiddenAndDirectoryEntriesComeOnlyWhenAsked) {
    struct Case {
        USHORT mask;
        std::map<std::string, USHORT> expected;
    } cases[] = {
        {kFileListMask,
         {{"a.ini", 0}, {"B.Ini", 0}, {"a.txt", 0}, {".profile.ini", FILE_HIDDEN}, {"ro.txt", FILE_READONLY}}},
        {FILE_NORMAL, {{"a.ini", 0}, {"B.Ini", 0}, {"a.txt", 0}, {"ro.txt", FILE_READONLY}}},
        {FILE_DIRECTORY,
         {{"a.ini", 0},
          {"B.Ini", 0},
          {"a.txt", 0},
          {"ro.txt", FILE_READONLY},
          {"sub", FILE_DIRECTORY},
          {"empty", FILE_DIRECTORY}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.mask);
        EXPECT_EQ(ByName(SearchAll("*.*", each.mask)), each.expected);
    }
}

// A leading dot is an ordinary character to a pattern, so "*.INI" takes .profile.ini, while
// "?.ini" wants exactly one character before the extension. A lone "*" also matches names that
// contain a dot.
TEST_F(DirectorySearch, PatternsMatchWithoutRegardToCase) {
    struct Case {
        const char* pattern;
        std::map<std::string, USHORT> expected;
    } cases[] = {
        {"*.INI", {{"a.ini", 0}, {"B.Ini", 0}, {".profile.ini", FILE_HIDDEN}}},
        {"?.ini", {{"a.ini", 0}, {"B.Ini", 0}}},
        {"A.TXT", {{"a.txt", 0}}},
        {"*.t?t", {{"a.txt", 0}, {"ro.txt", FILE_READONLY}}},
        {"*", {{"a.ini", 0}, {"B.Ini", 0}, {"a.txt", 0}, {".profile.ini", FILE_HIDDEN}, {"ro.txt", FILE_READONLY}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.pattern);
        EXPECT_EQ(ByName(SearchAll(each.pattern, kFileListMask)), each.expected);
    }
}

TEST_F(DirectorySearch, ASubDirectoryListsDotAndDotDotFirst) {
    ASSERT_EQ(DosChDir("sub", 0), NO_ERROR);
    // The vectors are compared directly, order included; with a single real entry after the dots,
    // the order is fully determined.
    const std::vector<Found> expected{{".", FILE_DIRECTORY}, {"..", FILE_DIRECTORY}, {"inner.txt", FILE_NORMAL}};
    EXPECT_EQ(SearchAll("*.*", kDirectoryListMask), expected);
    EXPECT_EQ(SearchAll("*.*", kFileListMask), (std::vector<Found>{{"inner.txt", FILE_NORMAL}}));

    ASSERT_EQ(DosChDir("../empty", 0), NO_ERROR);
    APIRET rc = 0;
    // Unlike an empty drive root, an empty subdirectory still yields its two dot entries, so the
    // first call succeeds.
    EXPECT_EQ(SearchAll("*.*", kDirectoryListMask, &rc),
              (std::vector<Found>{{".", FILE_DIRECTORY}, {"..", FILE_DIRECTORY}}));
    EXPECT_EQ(rc, NO_ERROR);
}

TEST_F(DirectorySearch, APatternMayNameItsDirectory) {
    EXPECT_EQ(SearchAll("sub/*.TXT", kFileListMask), (std::vector<Found>{{"inner.txt", 0}}));
    EXPECT_EQ(SearchAll(c + "/sub/*.*", kDirectoryListMask),
              (std::vector<Found>{{".", FILE_DIRECTORY}, {"..", FILE_DIRECTORY}, {"inner.txt", 0}}));
    // From inside sub, ".." leads back to the drive's root, and FILE_NORMAL keeps .profile.ini out
    // of the result.
    ASSERT_EQ(DosChDir("sub", 0), NO_ERROR);
    EXPECT_EQ(ByName(SearchAll("../*.ini", FILE_NORMAL)), (std::map<std::string, USHORT>{{"a.ini", 0}, {"B.Ini", 0}}));
}

TEST_F(DirectorySearch, AnEmptyDriveRootHasNoMoreFiles) {
    // Drives are numbered from 1 for A:, so 4 selects D:.
    ASSERT_EQ(DosSelectDisk(4), NO_ERROR);
    APIRET rc = 0;
    EXPECT_TRUE(SearchAll("*.*", kDirectoryListMask, &rc).empty());
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
}

TEST_F(DirectorySearch, FailuresAndTheirCodes) {
    APIRET rc = 0;
    EXPECT_TRUE(SearchAll("nothere/*.*", kDirectoryListMask, &rc).empty());
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(SearchAll("*.doc", kFileListMask, &rc).empty());
    EXPECT_EQ(rc, ERROR_NO_MORE_FILES);
    EXPECT_TRUE(SearchAll("../*.*", kFileListMask, &rc).empty()) << "above the drive's root";
    EXPECT_EQ(rc, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(SearchAll(std::string(300, 'x'), kFileListMask, &rc).empty());
    EXPECT_EQ(rc, ERROR_FILENAME_EXCED_RANGE);

    // Each call below spoils one argument and keeps the others usable, so the code returned can be
    // traced to that argument.
    USHORT handle = HDIR_SYSTEM;
    USHORT count = 1;
    FILEFINDBUF buffer{};
    EXPECT_EQ(DosFindFirst(nullptr, &handle, 0, &buffer, sizeof buffer, &count, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindFirst("*.*", nullptr, 0, &buffer, sizeof buffer, &count, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindFirst("*.*", &handle, 0, nullptr, sizeof buffer, &count, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindFirst("*.*", &handle, 0, &buffer, sizeof buffer, nullptr, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosFindNext(HDIR_SYSTEM, &buffer, sizeof buffer, nullptr), ERROR_INVALID_PARAMETER);
    handle = 77;
    EXPECT_EQ(DosFindFirst("*.*", &handle, 0, &buffer, sizeof buffer, &count, 0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindNext(77, &buffer, sizeof buffer, &count), ERROR_INVALID_HANDLE);
}

TEST_F(DirectorySearch, TooSmallABufferKeepsTheEntryForTheNextCall) {
    USHORT handle = HDIR_SYSTEM;
    USHORT count = 1;
    FILEFINDBUF buffer{};
    // The name has 5 characters and needs 6 bytes with its NUL, so this size is one byte short and
    // tooSmall + 1 fits exactly.
    const USHORT tooSmall = offsetof(FILEFINDBUF, achName) + 5;  // "a.txt" needs one more for its NUL
    EXPECT_EQ(DosFindFirst("a.txt", &handle, 0, &buffer, tooSmall, &count, 0), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(count, 0);

    // The failed call left the count at 0, so it must ask for one entry again. The handle stays
    // usable after the overflow.
    count = 1;
    ASSERT_EQ(DosFindNext(handle, &buffer, tooSmall + 1, &count), NO_ERROR);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(buffer.achName, "a.txt");
    EXPECT_EQ(buffer.cchName, 5);
    EXPECT_EQ(buffer.cbFile, 5u);
    EXPECT_NE(buffer.fdateLastWrite.value, 0) << "a file written today has a date";
}

TEST_F(DirectorySearch, ANewSearchOnTheDefaultHandleStartsAfresh) {
    USHORT handle = HDIR_SYSTEM;
    USHORT count = 1;
    FILEFINDBUF buffer{};
    ASSERT_EQ(DosFindFirst("*.*", &handle, kDirectoryListMask, &buffer, sizeof buffer, &count, 0), NO_ERROR);

    // The first search still has entries waiting. If they survived the second DosFindFirst, the
    // DosFindNext below would deliver one of them instead of reporting the end.
    handle = HDIR_SYSTEM;
    ASSERT_EQ(DosFindFirst("a.txt", &handle, 0, &buffer, sizeof buffer, &count, 0), NO_ERROR);
    EXPECT_STREQ(buffer.achName, "a.txt");
    EXPECT_EQ(DosFindNext(HDIR_SYSTEM, &buffer, sizeof buffer, &count), ERROR_NO_MORE_FILES);
    EXPECT_EQ(count, 0);
}

TEST_F(DirectorySearch, ASearchOfItsOwnHandleRunsBesideTheDefaultOne) {
    // HDIR_CREATE asks for a new handle, and the call overwrites the variable with the one it
    // made.
    USHORT own = HDIR_CREATE;
    USHORT count = 1;
    FILEFINDBUF buffer{};
    ASSERT_EQ(DosFindFirst("sub/*.*", &own, kDirectoryListMask, &buffer, sizeof buffer, &count, 0), NO_ERROR);
    EXPECT_NE(own, HDIR_SYSTEM);
    EXPECT_NE(own, HDIR_CREATE);
    EXPECT_STREQ(buffer.achName, ".");

    // This runs a complete search on the default handle in between; the next entry on the own
    // handle must still be "..", the one after ".".
    EXPECT_EQ(SearchAll("a.ini", FILE_NORMAL), (std::vector<Found>{{"a.ini", 0}}));

    ASSERT_EQ(DosFindNext(own, &buffer, sizeof buffer, &count), NO_ERROR);
    EXPECT_STREQ(buffer.achName, "..");
    // The search is closed with inner.txt still unread; from then on both DosFindNext and a second
    // close reject the handle.
    EXPECT_EQ(DosFindClose(own), NO_ERROR);
    EXPECT_EQ(DosFindNext(own, &buffer, sizeof buffer, &count), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosFindClose(own), ERROR_INVALID_HANDLE);
}

}  // namespace
