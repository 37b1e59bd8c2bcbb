// SPDX-License-Identifier: Apache-2.0
// A file's kind without opening it; flushing a file to the disk; telling
// and opening only regular files, and only as much of them as their format
// can hold.
#include "kernel/dos.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

APIRET DosQFileMode(const char* pszFileName, USHORT* pusAttribute, ULONG) {
    CritSecGate();
    *pusAttribute = FILE_NORMAL;
    struct stat info {};
    if (stat(pszFileName, &info) != 0) {
        if (errno == ENOENT) return ERROR_FILE_NOT_FOUND;
        if (errno == ENOTDIR) return ERROR_PATH_NOT_FOUND;
        return ERROR_ACCESS_DENIED;
    }
    if (S_ISDIR(info.st_mode)) {
        *pusAttribute = FILE_DIRECTORY;
    } else if (!S_ISREG(info.st_mode)) {
        *pusAttribute = FILE_SYSTEM;
    }
    return NO_ERROR;
}

APIRET DosBufReset(std::FILE* file) {
    CritSecGate();
    if (!file) return ERROR_INVALID_HANDLE;
    if (std::fflush(file) != 0) return ERROR_ACCESS_DENIED;
    int fd = fileno(file);
    if (fd < 0) return ERROR_INVALID_HANDLE;
    while (fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // Streams that cannot be synced (a pipe, a terminal) hold nothing to lose.
        if (errno == EINVAL || errno == EROFS) return NO_ERROR;
        return ERROR_ACCESS_DENIED;
    }
    return NO_ERROR;
}

namespace {

// A regular file open for reading, or the error; `size` is its size then.
APIRET OpenRegular(const char* path, int* fd, off_t* size) {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    *fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    struct stat info {};
    if (fstat(*fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(*fd, F_SETFL, 0) != 0) {
        close(*fd);
        *fd = -1;
        return ERROR_ACCESS_DENIED;
    }
    *size = info.st_size;
    return NO_ERROR;
}

// The stream of a bounded file: its descriptor and how much it may still give.
struct BoundedRead {
    int fd;
    size_t left;
};

ssize_t ReadBounded(void* cookie, char* buffer, size_t size) {
    auto* bounded = static_cast<BoundedRead*>(cookie);
    if (bounded->left == 0) return 0;
    ssize_t got;
    do {
        got = read(bounded->fd, buffer, size < bounded->left ? size : bounded->left);
    } while (got < 0 && errno == EINTR);
    if (got > 0) bounded->left -= static_cast<size_t>(got);
    return got;
}

int CloseBounded(void* cookie) {
    std::unique_ptr<BoundedRead> bounded(static_cast<BoundedRead*>(cookie));
    return close(bounded->fd);
}

}  // namespace

APIRET DosOpenBoundedFile(const char* pszPath, ULONG cbMost, std::FILE** ppFile) {
    CritSecGate();
    *ppFile = nullptr;
    int fd = -1;
    off_t size = 0;
    if (APIRET opened = OpenRegular(pszPath, &fd, &size); opened != NO_ERROR) return opened;
    if (size > static_cast<off_t>(cbMost)) {
        close(fd);
        return ERROR_FILE_TOO_LARGE;
    }
    auto bounded = std::make_unique<BoundedRead>(BoundedRead{fd, cbMost});
    *ppFile = fopencookie(bounded.get(), "rb", {ReadBounded, nullptr, nullptr, CloseBounded});
    if (*ppFile == nullptr) {
        close(fd);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    (void)bounded.release();  // the stream's now: CloseBounded frees it
    return NO_ERROR;
}

APIRET DosQueryRegularFile(const char* pszPath) {
    CritSecGate();
    struct stat info {};
    if (stat(pszPath, &info) != 0) {
        if (errno == ENOENT) return ERROR_FILE_NOT_FOUND;
        return errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED;
    }
    return S_ISREG(info.st_mode) ? NO_ERROR : ERROR_ACCESS_DENIED;
}

APIRET DosOpenRegularFile(const char* pszPath, const char* pszMode, std::FILE** ppFile) {
    CritSecGate();
    *ppFile = nullptr;
    bool reading = pszMode[0] == 'r' && std::strchr(pszMode, '+') == nullptr;
    if (!reading) return ERROR_INVALID_PARAMETER;
    int fd = -1;
    off_t size = 0;
    if (APIRET opened = OpenRegular(pszPath, &fd, &size); opened != NO_ERROR) return opened;
    *ppFile = fdopen(fd, pszMode);
    if (*ppFile == nullptr) {
        close(fd);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return NO_ERROR;
}
