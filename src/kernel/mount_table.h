// SPDX-License-Identifier: Apache-2.0
// Layer-internal: which mounted file systems become drives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The mount points of file systems that hold user files, in mount order, from
// text in the form of /proc/self/mounts: entries whose source is a device
// ("/dev/..."), "/" left out (it is C:), each mount point once.
std::vector<std::string> DeviceMountPoints(std::string_view mountsText);

// The drives' mount points: "/" first (C:), then the device mount points of
// /proc/self/mounts that are directories (a file mounted over a file is none).
std::vector<std::string> ReadDriveMountPoints();
