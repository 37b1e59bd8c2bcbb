// SPDX-License-Identifier: Apache-2.0
// Ending the process from any thread at any moment, once no file is half written.
#include "kernel/sudden_end.h"

#include "kernel/no_destructor.h"

#include <cstring>
#include <unistd.h>

std::recursive_mutex& FileRewriteMutex() {
    static NoDestructor<std::recursive_mutex> mutex;
    return mutex.get();
}

void KernelEndProcessSuddenly(const char* message, unsigned short exitCode) {
    // No stream and no allocation: another thread may hold any lock of the
    // run-time's, and the caller may be deep inside a library.
    size_t length = std::strlen(message);
    while (length > 0) {
        ssize_t written = write(STDERR_FILENO, message, length);
        if (written <= 0) break;
        message += written;
        length -= static_cast<size_t>(written);
    }
    FileRewriteMutex().lock();
    _exit(exitCode);
}
