// SPDX-License-Identifier: Apache-2.0
// The program's own files, found from the running executable.
#include "kernel/program_files.h"

#include "kernel/path_names.h"

#include <unistd.h>

#include <climits>

namespace {

// "/a/b" for "/a/b/c", "/" for "/a": the directory that holds a path.
std::string ParentOf(const std::string& directory) {
    const std::size_t slash = directory.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : directory.substr(0, slash);
}

}  // namespace

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path without an error, so a full buffer may hold only part of it and
    // counts as a failure. It adds no null byte either, so the string below is built from the
    // length.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) return {};
    return ParentOf(std::string(path, static_cast<std::size_t>(length)));
}

std::string OwnProgram(std::string_view name) {
    const std::string directory = ExecutableDirectory();
    if (directory.empty()) return {};
    // For /usr/bin/vantrel and "lpr" this tries /usr/libexec/vantrel/lpr, then /usr/bin/lpr.
    for (const std::string& candidate :
         {JoinPath(JoinPath(ParentOf(directory), "libexec/vantrel"), name), JoinPath(directory, name)}) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::vector<std::string> OwnDataDirectories() {
    const std::string directory = ExecutableDirectory();
    if (directory.empty()) return {};
    // Neither directory is checked for existence, so a caller has to expect that one of them is
    // missing.
    return {JoinPath(ParentOf(directory), "share/vantrel"), directory};
}
