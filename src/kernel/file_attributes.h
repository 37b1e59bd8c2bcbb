// SPDX-License-Identifier: Apache-2.0
// A file's extended attributes (its ACL and security label among them) carried
// over to the new file that is to take its place.
#pragma once

#include <string>

namespace kernel {

// Gives the file open as `toFd` exactly the extended attributes of the file
// at `from`: each copied, and any it has of its own (say an ACL from its
// folder's default ACL) removed. False when one cannot be copied or removed.
bool CopyExtendedAttributes(const std::string& from, int toFd);

}  // namespace kernel
