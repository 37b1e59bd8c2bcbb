// SPDX-License-Identifier: Apache-2.0
// Layer-internal: paths named the way the program names them, resolved
// against the drives and their current directories.
#pragma once

#include "kernel/basetypes.h"

#include <cstddef>
#include <string>
#include <string_view>

struct ResolvedPath {
    std::string path;          // native, absolute, normalized
    std::size_t drive = 0;     // index in the drive table, 0 for C:
    bool isDriveRoot = false;  // path is that drive's mount point
};

// A relative name is taken from the current directory of the current drive and
// stays on that drive: going above its root is ERROR_PATH_NOT_FOUND. An
// absolute name lies on the drive whose mount point holds it most closely.
// ERROR_FILENAME_EXCED_RANGE for a path the file system would refuse as too
// long. Nothing is looked up in the file system.
APIRET ResolveOnDrives(std::string_view name, ResolvedPath& resolved);
