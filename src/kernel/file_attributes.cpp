// SPDX-License-Identifier: Apache-2.0
// Copying extended attributes: user.*, the POSIX ACL (system.posix_acl_access),
// security labels, whatever the file system keeps beside a file's content.
#include "kernel/file_attributes.h"

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>
#include <vector>

namespace {

// The names as the system lists them, NUL-terminated one after the other.
std::vector<std::string> SplitNames(const std::vector<char>& list) {
    std::vector<std::string> names;
    for (size_t start = 0; start < list.size();) {
        std::string name(list.data() + start);
        start += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// `list` calls listxattr or flistxattr; a file system without extended
// attributes has none.
template <typename List>
bool Names(List list, std::vector<std::string>* names) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t size = list(nullptr, 0);
        if (size < 0) {
            names->clear();
            return errno == ENOTSUP;
        }
        std::vector<char> buffer(static_cast<size_t>(size));
        ssize_t got = list(buffer.data(), buffer.size());
        if (got >= 0) {
            buffer.resize(static_cast<size_t>(got));
            *names = SplitNames(buffer);
            return true;
        }
        if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
    }
    return false;
}

bool Value(const std::string& path, const std::string& name, std::vector<char>* value) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value->resize(static_cast<size_t>(size));
        ssize_t got = getxattr(path.c_str(), name.c_str(), value->data(), value->size());
        if (got >= 0) {
            value->resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;
    }
    return false;
}

}  // namespace

namespace kernel {

bool CopyExtendedAttributes(const std::string& from, int toFd) {
    std::vector<std::string> theirs, ours;
    if (!Names([&](char* list, size_t size) { return listxattr(from.c_str(), list, size); }, &theirs)) return false;
    if (!Names([&](char* list, size_t size) { return flistxattr(toFd, list, size); }, &ours)) return false;
    for (const std::string& name : ours) {
        bool kept = std::find(theirs.begin(), theirs.end(), name) != theirs.end();
        if (!kept && fremovexattr(toFd, name.c_str()) != 0) return false;
    }
    std::vector<char> value;
    for (const std::string& name : theirs) {
        if (!Value(from, name, &value) || fsetxattr(toFd, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace kernel
