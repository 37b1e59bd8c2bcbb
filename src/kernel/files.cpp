// SPDX-License-Identifier: Apache-2.0
// Flushing a file to the disk; opening only regular files.
#include "kernel/dos.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

APIRET DosOpenRegularFile(const char* pszPath, const char* pszMode, std::FILE** ppFile) {
    CritSecGate();
    *ppFile = nullptr;
    bool reading = pszMode[0] == 'r' && std::strchr(pszMode, '+') == nullptr;
    if (!reading) return ERROR_INVALID_PARAMETER;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    int fd = open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return ERROR_ACCESS_DENIED;
    }
    *ppFile = fdopen(fd, pszMode);
    if (*ppFile == nullptr) {
        close(fd);
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return NO_ERROR;
}
