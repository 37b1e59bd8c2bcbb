// SPDX-License-Identifier: Apache-2.0
// Writing files a step at a time, each step on the disk before the next.
#include "kernel/file_writes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kernel {

// In a folder where anyone may make a file but only its owner remove it
// (/tmp), a link is followed only when it is the user's own or the folder
// owner's: anyone else's may point at a file of the user's that the link's
// maker wants written over. The kernel keeps the same rule for links it
// follows itself, where it is switched on.
namespace {
bool MayFollow(const std::string& link, const struct stat& info) {
    struct stat folder {};
    if (stat(FolderOf(link).c_str(), &folder) != 0) return false;
    bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || info.st_uid == geteuid() || info.st_uid == folder.st_uid;
}
}  // namespace

bool FollowLinks(std::string path, std::string* target) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = path;
            return true;
        }
        if (!MayFollow(path, info)) return false;
        char link[PATH_MAX];
        ssize_t length = readlink(path.c_str(), link, sizeof link - 1);
        if (length < 0) return false;
        std::string next(link, static_cast<size_t>(length));
        if (next[0] != '/') {
            size_t slash = path.rfind('/');
            next = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + next;
        }
        path = next;
    }
    return false;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

int CreateBeside(const std::string& path, std::string* name) {
    std::string pattern = path + ".XXXXXX.tmp";
    int fd = mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd >= 0) *name = pattern;
    return fd;
}

bool WriteAll(int fd, const char* data, size_t size, off_t offset) {
    while (size > 0) {
        ssize_t written = pwrite(fd, data, size, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

bool Rewrite(int fd, const char* data, size_t size) {
    return WriteAll(fd, data, size, 0) && ftruncate(fd, static_cast<off_t>(size)) == 0 && fsync(fd) == 0;
}

void SyncFolder(const std::string& path) {
    int fd = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

bool ReadAll(const std::string& path, std::string* content) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char chunk[65536];
    ssize_t got;
    content->clear();
    while ((got = read(fd, chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        content->append(chunk, static_cast<size_t>(got));
    }
    close(fd);
    return got == 0;
}

}  // namespace kernel
