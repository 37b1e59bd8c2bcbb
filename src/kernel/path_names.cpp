// SPDX-License-Identifier: Apache-2.0
// Native paths: their lexical handling, and the platform's errors for them.
#include "kernel/path_names.h"

#include "kernel/dos.h"

#include <cerrno>

#include <climits>
#include <vector>

std::string NormalizeAbsolutePath(std::string_view path) {
    // Views into path, so no name is copied before the result is put together.
    std::vector<std::string_view> names;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        std::string_view name = path.substr(pos, slash - pos);
        if (name == "..") {
            // For "/a/../../b" the first ".." removes "a", the second finds nothing to remove, and
            // the result is "/b". A symbolic link before the ".." is not looked at.
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        pos = slash + 1;
    }
    std::string result;
    for (std::string_view name : names) {
        result += '/';
        result += name;
    }
    return result.empty() ? std::string("/") : result;
}

bool PathIsWithin(std::string_view path, std::string_view root) {
    // "/" needs its own case: for "/mnt" the last check would look at index 1 and find "m", not a
    // slash.
    if (root == "/") return !path.empty() && path.front() == '/';
    if (path.substr(0, root.size()) != root) return false;
    // The prefix matched, so path is at least as long as root and the index is in range once the
    // sizes differ.
    return path.size() == root.size() || path[root.size()] == '/';
}

std::string PathBelow(std::string_view path, std::string_view root) {
    // The precondition matters here: substr throws when root is longer than path.
    std::string_view rest = path.substr(root == "/" ? 0 : root.size());
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return std::string(rest);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string result(dir);
    if (name.empty()) return result;
    if (result.empty() || result.back() != '/') result += '/';
    result += name;
    return result;
}

bool PathTooLong(std::string_view path) {
    // PATH_MAX counts the closing null byte, so a path of exactly that length is already too long;
    // NAME_MAX does not count it, hence the ">" below.
    if (path.size() >= PATH_MAX) return true;
    std::size_t pos = 0;
    while (pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash - pos > NAME_MAX) return true;
        pos = slash + 1;
    }
    return false;
}

APIRET ErrorOfDirectoryAccess(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        // Everything else, such as a missing directory or a name that is no directory, counts as a
        // path not found.
        default:
            return ERROR_PATH_NOT_FOUND;
    }
}
