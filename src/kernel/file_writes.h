// SPDX-License-Identifier: Apache-2.0
// The kernel's own steps for writing files so that a kill or a crash at any
// point leaves something whole: used by the file replacement and the kept
// copies it makes.
#pragma once

#include <string>
#include <sys/types.h>

namespace kernel {

// Symbolic links followed as far as they go (a link to nothing gives the path
// the link points at). False for a loop of links, and for a link that another
// user made in a folder open to all with the sticky bit (see MayFollow).
bool FollowLinks(std::string path, std::string* target);

std::string FolderOf(const std::string& path);

// A new file beside `path` with a name nobody has used: a leftover of an
// earlier run never stands in the way. -1 when the folder takes no new file.
int CreateBeside(const std::string& path, std::string* name);

bool WriteAll(int fd, const char* data, size_t size, off_t offset);

// The bytes as the whole of the file, on the disk.
bool Rewrite(int fd, const char* data, size_t size);

void SyncFolder(const std::string& path);

bool ReadAll(const std::string& path, std::string* content);

}  // namespace kernel
