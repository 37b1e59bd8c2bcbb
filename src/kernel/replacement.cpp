// SPDX-License-Identifier: Apache-2.0
// Replacing a file by a new one without losing the old one on the way, and
// without changing what the file is: its links, its owner, its permissions.
#include "kernel/dos.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Symbolic links followed as far as they go (a link to nothing gives the path
// the link points at, which a save then creates).
bool FollowLinks(std::string path, std::string* target) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            *target = path;
            return true;
        }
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
    return false;  // a loop of links
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new file beside `path` with a name nobody has used: a leftover of an
// earlier run never stands in the way. -1 when the folder takes no new file.
int CreateBeside(const std::string& path, std::string* name) {
    std::string pattern = path + ".XXXXXX.tmp";
    int fd = mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd >= 0) *name = pattern;
    return fd;
}

// The permission bits a newly created file gets from this process.
mode_t NewFileMode() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "Umask:") {
            std::string value;
            status >> value;
            return 0666 & ~static_cast<mode_t>(std::strtoul(value.c_str(), nullptr, 8));
        }
    }
    return 0644;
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

// The bytes as the whole of the file, on the disk.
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

// The old content is read and kept before anything is written; the new
// content gathers in memory and goes over the old at the commit.
APIRET OpenInPlace(FileReplacement* r) {
    if (!ReadAll(r->target, &r->oldContent)) return ERROR_ACCESS_DENIED;
    r->inPlaceFd = open(r->target.c_str(), O_WRONLY | O_CLOEXEC);
    if (r->inPlaceFd < 0) return ERROR_ACCESS_DENIED;
    std::string backup;
    int fd = CreateBeside(r->target, &backup);
    if (fd >= 0) {
        if (Rewrite(fd, r->oldContent.data(), r->oldContent.size())) {
            r->backupPath = backup;
        } else {
            unlink(backup.c_str());
        }
        close(fd);
    }
    r->stream = open_memstream(&r->buffer, &r->bufferSize);
    if (r->stream == nullptr) {
        DiscardReplacement(r);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return NO_ERROR;
}

void Forget(FileReplacement* r) {
    if (r->stream) std::fclose(r->stream);
    r->stream = nullptr;
    std::free(r->buffer);
    r->buffer = nullptr;
    if (r->inPlaceFd >= 0) close(r->inPlaceFd);
    r->inPlaceFd = -1;
    if (!r->tempPath.empty()) unlink(r->tempPath.c_str());
    r->tempPath.clear();
    if (!r->backupPath.empty()) unlink(r->backupPath.c_str());
    r->backupPath.clear();
    r->oldContent.clear();
}

}  // namespace

APIRET OpenReplacement(const char* pszPath, FileReplacement* r) {
    CritSecGate();
    *r = FileReplacement{};
    if (!FollowLinks(pszPath, &r->target)) return ERROR_ACCESS_DENIED;
    struct stat old {};
    bool exists = stat(r->target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return ERROR_ACCESS_DENIED;
    if (exists) {
        if (!S_ISREG(old.st_mode)) return ERROR_ACCESS_DENIED;
        // The new file may take the place only of a file that may be written.
        int probe = open(r->target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (probe < 0) return ERROR_ACCESS_DENIED;
        close(probe);
        if (old.st_nlink > 1) return OpenInPlace(r);  // a new file would leave the other links behind
    }

    int fd = CreateBeside(r->target, &r->tempPath);
    if (fd < 0) {
        r->tempPath.clear();
        if (exists) return OpenInPlace(r);
        return errno == ENOENT ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    }
    bool identityKept;
    if (exists) {
        // The owner first: a change of owner drops the set-user and set-group bits.
        struct stat made {};
        identityKept = (fchown(fd, old.st_uid, old.st_gid) == 0 ||
                        (fstat(fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid)) &&
                       fchmod(fd, old.st_mode & 07777) == 0;
    } else {
        identityKept = fchmod(fd, NewFileMode()) == 0;
    }
    if (!identityKept) {
        close(fd);
        unlink(r->tempPath.c_str());
        r->tempPath.clear();
        if (exists) return OpenInPlace(r);
        return ERROR_ACCESS_DENIED;
    }
    r->stream = fdopen(fd, "wb");
    if (r->stream == nullptr) {
        close(fd);
        Forget(r);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return NO_ERROR;
}

APIRET CommitReplacement(FileReplacement* r) {
    CritSecGate();
    APIRET result = NO_ERROR;
    if (r->inPlaceFd < 0) {
        // On the disk before the rename, so a crash leaves the old file or the new one, whole.
        bool written = DosBufReset(r->stream) == NO_ERROR && !std::ferror(r->stream);
        written = std::fclose(r->stream) == 0 && written;
        r->stream = nullptr;
        if (written && rename(r->tempPath.c_str(), r->target.c_str()) == 0) {
            r->tempPath.clear();
            SyncFolder(r->target);
        } else {
            result = ERROR_ACCESS_DENIED;
        }
    } else {
        bool gathered = std::fflush(r->stream) == 0 && !std::ferror(r->stream);
        if (!gathered || !Rewrite(r->inPlaceFd, r->buffer, r->bufferSize)) {
            result = ERROR_ACCESS_DENIED;
            // The copy beside stays when even the old content cannot go back.
            if (!Rewrite(r->inPlaceFd, r->oldContent.data(), r->oldContent.size())) r->backupPath.clear();
        }
    }
    Forget(r);
    return result;
}

void DiscardReplacement(FileReplacement* r) {
    CritSecGate();
    Forget(r);
}
