// SPDX-License-Identifier: Apache-2.0
// The copy of a file's old content that a save keeps while it writes the file
// over in place (the kernel's side; dos.h has what the program may call).
#pragma once

#include <string>

namespace kernel {

// Makes the kept copy of `target` (symbolic links already followed) with
// `content`, whole and on the disk, in place of any copy kept before. Returns
// its path, or empty when no place takes one.
std::string KeepCopy(const std::string& target, const std::string& content);

}  // namespace kernel
