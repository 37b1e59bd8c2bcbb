// SPDX-License-Identifier: Apache-2.0
// Which lines of the mount table become drives.
#include "kernel/mount_table.h"

#include <gtest/gtest.h>

// A small table is parsed and the whole list compared, order included. The root, the relative
// mount point and the line without fields give no drive, "\040" becomes a space, a trailing slash
// is dropped, and the repeated /home counts once.
TEST(MountTable, DevicesBecomeDrivesInMountOrderRootAndPseudoFileSystemsDoNot) {
    const char* mounts =
        "proc /proc proc rw,relatime 0 0\n"
        "/dev/sda2 / ext4 rw,relatime 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sda3 /home ext4 rw 0 0\n"
        "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
        "/dev/sr0 /media/cdrom/ iso9660 ro 0 0\n"
        "/dev/sda3 /home ext4 rw 0 0\n"  // mounted over itself: one drive
        "server:/export /mnt/nfs nfs rw 0 0\n"
        "/dev/loop0 relative ext4 rw 0 0\n"
        "garbage\n";
    const std::vector<std::string> expected{"/home", "/media/ann/USB STICK", "/media/cdrom"};
    EXPECT_EQ(DeviceMountPoints(mounts), expected);
}
