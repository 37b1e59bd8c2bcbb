// SPDX-License-Identifier: Apache-2.0
// Drives and current directories over a mount table of temporary directories:
// C: and D: hold trees, E: is empty.
#include "kernel/dos.h"
#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These tests run the drive calls over temporary directories that KernelUseMountTable turns into
// drives 3, 4 and 5, in list order. The current drive, each drive's directory and the process's
// working directory are shared state that one call leaves for the next. So a fixture test installs
// its table first, moves about with DosSelectDisk and DosChDir, and then compares what the queries
// report with what getcwd says.
inline constexpr USHORT kDriveC = 3;
inline constexpr USHORT kDriveD = 4;

// A failed query gives "<error>", so it can't pass for a drive's root, which is the empty string.
std::string CurrentDirectoryOf(USHORT drive) {
    char buffer[128];
    USHORT size = sizeof buffer;
    if (DosQCurDir(drive, buffer, &size) != NO_ERROR) return "<error>";
    return buffer;
}

USHORT CurrentDrive() {
    USHORT drive = 0;
    ULONG map = 0;
    EXPECT_EQ(DosQCurDisk(&drive, &map), NO_ERROR);
    return drive;
}

class Drives : public ::testing::Test {
protected:
    // Must stay the first member: the three paths below are made by calling tree.Directory, and
    // members are initialized in the order of declaration.
    TempTree tree;
    const std::string c = tree.Directory("c");
    const std::string d = tree.Directory("d");
    const std::string e = tree.Directory("e");

    void SetUp() override {
        tree.Directory("c/sub");
        tree.File("c/afile", "text");
        tree.Directory("d/docs/letters");
    }
    // Not part of SetUp, because the starting drive is taken from the working directory at this
    // call, and one test changes that directory first.
    void UseDrives() { KernelUseMountTable({c, d, e}); }
};

TEST_F(Drives, StartAtTheRootOfCWhenTheWorkingDirectoryIsOnNoDrive) {
    UseDrives();
    USHORT drive = 0;
    ULONG map = 0;
    ASSERT_EQ(DosQCurDisk(&drive, &map), NO_ERROR);
    EXPECT_EQ(drive, kDriveC);
    // Drive n is bit n - 1, so drives 3, 4 and 5 give 4 + 8 + 16 = 0x1C.
    EXPECT_EQ(map, 0x1Cu) << "bits 2, 3, 4: C:, D:, E:";
    EXPECT_EQ(CurrentDirectoryOf(0), "");
    EXPECT_EQ(WorkingDirectory(), c);
    EXPECT_EQ(DriveMountPoint(kDriveD), d);
    EXPECT_EQ(DriveMountPoint(6), "");
}

TEST_F(Drives, StartOnTheDriveThatHoldsTheWorkingDirectory) {
    ASSERT_EQ(chdir((d + "/docs").c_str()), 0);
    UseDrives();
    EXPECT_EQ(CurrentDrive(), kDriveD);
    EXPECT_EQ(CurrentDirectoryOf(0), "docs");
    EXPECT_EQ(CurrentDirectoryOf(kDriveC), "");
}

TEST_F(Drives, EachDriveKeepsItsOwnDirectory) {
    UseDrives();
    ASSERT_EQ(DosSelectDisk(kDriveD), NO_ERROR);
    ASSERT_EQ(DosChDir("docs/letters", 0), NO_ERROR);
    EXPECT_EQ(WorkingDirectory(), d + "/docs/letters");

    ASSERT_EQ(DosSelectDisk(kDriveC), NO_ERROR);
    EXPECT_EQ(CurrentDirectoryOf(0), "");
    EXPECT_EQ(WorkingDirectory(), c);
    // Asking by number reads D:'s remembered directory while C: is current; selecting D: again
    // below moves the process back there.
    EXPECT_EQ(CurrentDirectoryOf(kDriveD), "docs/letters");

    ASSERT_EQ(DosSelectDisk(kDriveD), NO_ERROR);
    EXPECT_EQ(CurrentDrive(), kDriveD);
    EXPECT_EQ(CurrentDirectoryOf(0), "docs/letters");
    EXPECT_EQ(WorkingDirectory(), d + "/docs/letters");
}

TEST_F(Drives, ChangingDirectoryStepByStep) {
    UseDrives();
    ASSERT_EQ(DosSelectDisk(kDriveD), NO_ERROR);
    const std::string tooLong(300, 'x');
    // Each row starts where the one before ended. From "docs", "./letters/../.." goes down to
    // docs/letters, back to docs and up to the root. A refused step must leave the directory as it
    // was.
    struct Step {
        const char* path;
        APIRET result;
        const char* directoryAfter;
    } steps[] = {
        {"docs", NO_ERROR, "docs"},
        {"letters", NO_ERROR, "docs/letters"},
        {"..", NO_ERROR, "docs"},
        {"./letters/../..", NO_ERROR, ""},
        {"..", ERROR_PATH_NOT_FOUND, ""},    // nothing above a drive's root
        {"../e", ERROR_PATH_NOT_FOUND, ""},  // a relative path stays on its drive
        {"missing", ERROR_PATH_NOT_FOUND, ""},
        {"", ERROR_PATH_NOT_FOUND, ""},
        {tooLong.c_str(), ERROR_FILENAME_EXCED_RANGE, ""},
        {nullptr, ERROR_INVALID_PARAMETER, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.path ? step.path : "(null)");
        EXPECT_EQ(DosChDir(step.path, 0), step.result);
        EXPECT_EQ(CurrentDirectoryOf(0), step.directoryAfter);
        // The root is compared without a slash, since d + "/" + "" would end in one that getcwd
        // doesn't give.
        EXPECT_EQ(WorkingDirectory(), std::string(step.directoryAfter).empty() ? d : d + "/" + step.directoryAfter);
    }
    ASSERT_EQ(DosSelectDisk(kDriveC), NO_ERROR);
    EXPECT_EQ(DosChDir("afile", 0), ERROR_PATH_NOT_FOUND) << "a file is no directory";
    EXPECT_EQ(CurrentDirectoryOf(0), "");
}

TEST_F(Drives, AnAbsolutePathOnAnotherDriveSetsThatDrivesDirectoryOnly) {
    UseDrives();
    ASSERT_EQ(DosChDir((d + "/docs").c_str(), 0), NO_ERROR);
    EXPECT_EQ(CurrentDrive(), kDriveC);
    EXPECT_EQ(WorkingDirectory(), c);
    EXPECT_EQ(CurrentDirectoryOf(kDriveD), "docs");

    ASSERT_EQ(DosChDir((c + "/sub").c_str(), 0), NO_ERROR);
    EXPECT_EQ(CurrentDirectoryOf(0), "sub");
    EXPECT_EQ(WorkingDirectory(), c + "/sub");
    EXPECT_EQ(DosChDir((tree.root() + "/elsewhere").c_str(), 0), ERROR_PATH_NOT_FOUND) << "on no drive";
}

TEST_F(Drives, SelectingADriveThatIsNotThereFails) {
    UseDrives();
    // Zero is refused here, though DosQCurDir takes it as the current drive. 6 is the first number
    // after E:, and 27 lies past Z:.
    for (USHORT drive : {0, 1, 2, 6, 26, 27}) {
        SCOPED_TRACE(drive);
        EXPECT_EQ(DosSelectDisk(drive), ERROR_INVALID_DRIVE);
        EXPECT_EQ(CurrentDrive(), kDriveC);
    }
}

TEST_F(Drives, TooSmallABufferGetsTheSizeNeeded) {
    UseDrives();
    ASSERT_EQ(DosChDir((d + "/docs/letters").c_str(), 0), NO_ERROR);
    char buffer[32] = "untouched";
    USHORT size = 12;  // "docs/letters" needs 13 with its NUL
    EXPECT_EQ(DosQCurDir(kDriveD, buffer, &size), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, 13);
    EXPECT_STREQ(buffer, "untouched");
    // The failed call stored 13 in size, so this retry passes exactly the length needed.
    EXPECT_EQ(DosQCurDir(kDriveD, buffer, &size), NO_ERROR);
    EXPECT_STREQ(buffer, "docs/letters");

    EXPECT_EQ(DosQCurDir(9, buffer, &size), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosQCurDir(0, buffer, nullptr), ERROR_INVALID_PARAMETER);
    USHORT map = 0;
    EXPECT_EQ(DosQCurDisk(&map, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(RealDrives, CIsTheRoot) {
    KernelUseMountTable({});
    EXPECT_EQ(DriveMountPoint(kDriveC), "/");
    USHORT drive = 0;
    ULONG map = 0;
    ASSERT_EQ(DosQCurDisk(&drive, &map), NO_ERROR);
    // The mask keeps bits 0 to 2 only, as the drives after C: depend on the machine.
    EXPECT_EQ(map & 0x7u, 0x4u) << "no A: or B:, always C:";
}

}  // namespace
