// Flushing a file to the disk.
#include "kernel/dos.h"

#include <cerrno>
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
