// SPDX-License-Identifier: Apache-2.0
// Lexical handling of native paths, shared by the drive table and the
// directory search. Nothing here touches the file system.
#pragma once

#include "kernel/basetypes.h"

#include <string>
#include <string_view>

// "/a/./b//c/../d" becomes "/a/b/d"; ".." at "/" stays at "/". The path must
// be absolute.
std::string NormalizeAbsolutePath(std::string_view path);

// True when path is root itself or lies below it, component by component
// ("/mnt/usb2" is not within "/mnt/usb"). Both paths normalized.
bool PathIsWithin(std::string_view path, std::string_view root);

// The part of path below root, without a leading "/"; empty for root itself.
// path must lie within root.
std::string PathBelow(std::string_view path, std::string_view root);

// dir + "/" + name, with no doubled "/" when dir is "/" or name is empty.
std::string JoinPath(std::string_view dir, std::string_view name);

// True when the file system would refuse the path as too long: the whole
// path reaches PATH_MAX or one of its names exceeds NAME_MAX.
bool PathTooLong(std::string_view path);

// The platform's error for a directory that the system would not open or
// enter, from the system's errno.
APIRET ErrorOfDirectoryAccess(int error);
