// SPDX-License-Identifier: Apache-2.0
// Replacing a file by a new one without losing the old one on the way, and
// without changing what the file is: its links, its owner, its permissions,
// its ACL and other extended attributes.
#include "kernel/dos.h"
#include "kernel/ending_signals.h"
#include "kernel/file_attributes.h"
#include "kernel/file_writes.h"
#include "kernel/kept_copy.h"
#include "kernel/sudden_end.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kernel::CreateBeside;
using kernel::EndingSignalsHeld;
using kernel::FollowLinks;
using kernel::HoldPendingFile;
using kernel::ReadAll;
using kernel::ReleasePendingFile;
using kernel::Rewrite;
using kernel::SyncFolder;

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

// The old content is read and kept whole before anything is written: in
// memory, so a write that fails puts it back, and in a kept copy on the disk,
// so a save killed part way leaves it for the next load to find. The new
// content gathers in memory and goes over the old at the commit.
APIRET OpenInPlace(FileReplacement* r) {
    if (!ReadAll(r->target, &r->oldContent)) return ERROR_ACCESS_DENIED;
    r->inPlaceFd = open(r->target.c_str(), O_WRONLY | O_CLOEXEC);
    if (r->inPlaceFd < 0) return ERROR_ACCESS_DENIED;
    r->backupPath = kernel::KeepCopy(r->target, r->oldContent);
    if (!r->backupPath.empty()) r->keptNote = HoldPendingFile(r->backupPath);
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
    ReleasePendingFile(r->tempNote);
    r->tempNote = -1;
    if (!r->backupPath.empty()) unlink(r->backupPath.c_str());
    r->backupPath.clear();
    ReleasePendingFile(r->keptNote);
    r->keptNote = -1;
    r->oldContent.clear();
}

}  // namespace

APIRET QueryReplacementTarget(const char* pszPath, char* pszTarget, size_t cbTarget) {
    CritSecGate();
    std::string target;
    if (!FollowLinks(pszPath, &target)) return ERROR_ACCESS_DENIED;
    if (target.size() >= cbTarget) return ERROR_BUFFER_OVERFLOW;
    std::snprintf(pszTarget, cbTarget, "%s", target.c_str());
    return NO_ERROR;
}

APIRET OpenReplacement(const char* pszPath, FileReplacement* r) {
    CritSecGate();
    EndingSignalsHeld held;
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
    r->tempNote = HoldPendingFile(r->tempPath);
    bool identityKept;
    if (exists) {
        // The owner first: a change of owner drops the set-user and set-group
        // bits. The permission bits last, as the ACL's mask may have moved them.
        struct stat made {};
        identityKept = (fchown(fd, old.st_uid, old.st_gid) == 0 ||
                        (fstat(fd, &made) == 0 && made.st_uid == old.st_uid && made.st_gid == old.st_gid)) &&
                       kernel::CopyExtendedAttributes(r->target, fd) && fchmod(fd, old.st_mode & 07777) == 0;
    } else {
        identityKept = fchmod(fd, NewFileMode()) == 0;
    }
    if (!identityKept) {
        close(fd);
        unlink(r->tempPath.c_str());
        r->tempPath.clear();
        ReleasePendingFile(r->tempNote);
        r->tempNote = -1;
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
    EndingSignalsHeld held;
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
        std::lock_guard whole(FileRewriteMutex());
        bool gathered = std::fflush(r->stream) == 0 && !std::ferror(r->stream);
        kernel::RewriteUnderWay rewriting;
        if (!gathered || !Rewrite(r->inPlaceFd, r->buffer, r->bufferSize)) {
            result = ERROR_ACCESS_DENIED;
            // The kept copy stays when even the old content cannot go back.
            if (!Rewrite(r->inPlaceFd, r->oldContent.data(), r->oldContent.size())) {
                r->backupPath.clear();
                ReleasePendingFile(r->keptNote);
                r->keptNote = -1;
            }
        }
    }
    Forget(r);
    return result;
}

void DiscardReplacement(FileReplacement* r) {
    CritSecGate();
    EndingSignalsHeld held;
    Forget(r);
}
