// SPDX-License-Identifier: Apache-2.0
// Drives and their current directories. C: is "/", D: onwards are the other
// mounted file systems that hold user files; each keeps its own current
// directory, and the current drive's is the process's working directory.
#include "kernel/dos.h"
#include "kernel/drive_table.h"
#include "kernel/mount_table.h"
#include "kernel/no_destructor.h"
#include "kernel/path_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

inline constexpr USHORT kDriveNumberOfC = 3;
inline constexpr std::size_t kMostDrives = 24;  // C: to Z:

struct Drive {
    std::string mountPoint;
    std::string currentDirectory;  // below the mount point, no leading "/"
};

// `mutex` guards everything here. Every drive call holds it for the whole call,
// file-system calls included, so that changing a drive's directory and the
// chdir that goes with it are one step. No other lock is taken while it is held.
struct DriveTable {
    std::mutex mutex;
    bool loaded = false;
    std::vector<Drive> drives;
    std::size_t current = 0;
};

DriveTable& Table() {
    static NoDestructor<DriveTable> table;
    return table.get();
}

std::string DirectoryOf(const Drive& drive) { return JoinPath(drive.mountPoint, drive.currentDirectory); }

// The process's working directory follows the current drive's, for the
// programs it starts. Where a drive's directory cannot be entered (a missing
// medium), the process stays where it was: the drive is still selected, and
// searching it is what fails, from the table's directory, not the process's.
bool FollowWithWorkingDirectory(const std::string& directory) { return chdir(directory.c_str()) == 0; }

// The drive whose mount point holds path most closely.
std::optional<std::size_t> DriveHolding(const DriveTable& table, std::string_view path) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < table.drives.size(); ++i) {
        const std::string& mountPoint = table.drives[i].mountPoint;
        if (PathIsWithin(path, mountPoint) && (!best || mountPoint.size() > table.drives[*best].mountPoint.size())) {
            best = i;
        }
    }
    return best;
}

// The process starts on the drive that holds its working directory, there. When
// no drive holds it (a test's table of its own), it starts at the root of C:.
void Load(DriveTable& table, const std::vector<std::string>& mountPoints) {
    table.drives.clear();
    for (const std::string& mountPoint : mountPoints) {
        if (table.drives.size() == kMostDrives) break;
        table.drives.push_back(Drive{mountPoint, ""});
    }
    table.current = 0;
    table.loaded = true;

    char cwd[PATH_MAX];
    const std::optional<std::size_t> holder =
        getcwd(cwd, sizeof cwd) != nullptr ? DriveHolding(table, NormalizeAbsolutePath(cwd)) : std::nullopt;
    if (holder) {
        table.current = *holder;
        Drive& drive = table.drives[*holder];
        drive.currentDirectory = PathBelow(NormalizeAbsolutePath(cwd), drive.mountPoint);
    } else if (!table.drives.empty()) {
        FollowWithWorkingDirectory(table.drives.front().mountPoint);
    }
}

DriveTable& LoadedTable(DriveTable& table) {
    if (!table.loaded) Load(table, ReadDriveMountPoints());
    return table;
}

// Drive number 0 stands for the current drive.
std::optional<std::size_t> DriveIndex(const DriveTable& table, USHORT driveNumber) {
    if (driveNumber == 0) return table.drives.empty() ? std::nullopt : std::optional<std::size_t>(table.current);
    if (driveNumber < kDriveNumberOfC) return std::nullopt;
    const std::size_t index = driveNumber - kDriveNumberOfC;
    if (index >= table.drives.size()) return std::nullopt;
    return index;
}

APIRET ResolveLocked(const DriveTable& table, std::string_view name, ResolvedPath& resolved) {
    if (table.drives.empty()) return ERROR_PATH_NOT_FOUND;
    if (PathTooLong(name)) return ERROR_FILENAME_EXCED_RANGE;
    if (!name.empty() && name.front() == '/') {
        resolved.path = NormalizeAbsolutePath(name);
        const std::optional<std::size_t> holder = DriveHolding(table, resolved.path);
        if (!holder) return ERROR_PATH_NOT_FOUND;
        resolved.drive = *holder;
    } else {
        const Drive& drive = table.drives[table.current];
        const std::string joined = JoinPath(DirectoryOf(drive), name);
        if (PathTooLong(joined)) return ERROR_FILENAME_EXCED_RANGE;
        resolved.path = NormalizeAbsolutePath(joined);
        if (!PathIsWithin(resolved.path, drive.mountPoint)) return ERROR_PATH_NOT_FOUND;
        resolved.drive = table.current;
    }
    resolved.isDriveRoot = resolved.path == table.drives[resolved.drive].mountPoint;
    return NO_ERROR;
}

}  // namespace

APIRET ResolveOnDrives(std::string_view name, ResolvedPath& resolved) {
    DriveTable& table = Table();
    std::lock_guard lock(table.mutex);
    return ResolveLocked(LoadedTable(table), name, resolved);
}

APIRET DosQCurDisk(USHORT* pusDriveNumber, ULONG* pulLogicalDrives) {
    CritSecGate();
    if (pusDriveNumber == nullptr || pulLogicalDrives == nullptr) return ERROR_INVALID_PARAMETER;
    DriveTable& table = Table();
    std::lock_guard lock(table.mutex);
    LoadedTable(table);
    ULONG map = 0;
    for (std::size_t i = 0; i < table.drives.size(); ++i) map |= ULONG{1} << (kDriveNumberOfC - 1 + i);
    *pusDriveNumber = static_cast<USHORT>(kDriveNumberOfC + table.current);
    *pulLogicalDrives = map;
    return NO_ERROR;
}

APIRET DosSelectDisk(USHORT usDriveNumber) {
    CritSecGate();
    DriveTable& table = Table();
    std::lock_guard lock(table.mutex);
    LoadedTable(table);
    if (usDriveNumber == 0) return ERROR_INVALID_DRIVE;
    const std::optional<std::size_t> index = DriveIndex(table, usDriveNumber);
    if (!index) return ERROR_INVALID_DRIVE;
    table.current = *index;
    FollowWithWorkingDirectory(DirectoryOf(table.drives[*index]));
    return NO_ERROR;
}

APIRET DosQCurDir(USHORT usDriveNumber, char* pszPathBuf, USHORT* pcbPathBuf) {
    CritSecGate();
    if (pcbPathBuf == nullptr) return ERROR_INVALID_PARAMETER;
    DriveTable& table = Table();
    std::lock_guard lock(table.mutex);
    const std::optional<std::size_t> index = DriveIndex(LoadedTable(table), usDriveNumber);
    if (!index) return ERROR_INVALID_DRIVE;
    const std::string& directory = table.drives[*index].currentDirectory;
    const std::size_t needed = directory.size() + 1;
    if (*pcbPathBuf < needed) {
        *pcbPathBuf = static_cast<USHORT>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    if (pszPathBuf == nullptr) return ERROR_INVALID_PARAMETER;
    std::memcpy(pszPathBuf, directory.c_str(), needed);
    return NO_ERROR;
}

APIRET DosChDir(const char* pszDirPath, ULONG /*ulReserved*/) {
    CritSecGate();
    if (pszDirPath == nullptr) return ERROR_INVALID_PARAMETER;
    if (*pszDirPath == '\0') return ERROR_PATH_NOT_FOUND;
    DriveTable& table = Table();
    std::lock_guard lock(table.mutex);
    ResolvedPath target;
    if (APIRET rc = ResolveLocked(LoadedTable(table), pszDirPath, target); rc != NO_ERROR) return rc;

    struct stat info {};
    if (stat(target.path.c_str(), &info) != 0) return ErrorOfDirectoryAccess(errno);
    if (!S_ISDIR(info.st_mode)) return ERROR_PATH_NOT_FOUND;
    // An absolute path on another drive changes that drive's directory only, as
    // a drive-qualified path did; the current drive stays.
    if (target.drive == table.current && chdir(target.path.c_str()) != 0) return ErrorOfDirectoryAccess(errno);
    Drive& drive = table.drives[target.drive];
    drive.currentDirectory = PathBelow(target.path, drive.mountPoint);
    return NO_ERROR;
}

std::string DriveMountPoint(USHORT usDriveNumber) {
    CritSecGate();
    DriveTable& table = Table();
    std::lock_guard lock(table.mutex);
    const std::optional<std::size_t> index = DriveIndex(LoadedTable(table), usDriveNumber);
    return index ? table.drives[*index].mountPoint : std::string();
}

void KernelUseMountTable(const std::vector<std::string>& mountPoints) {
    DriveTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (mountPoints.empty()) {
        Load(table, ReadDriveMountPoints());
        return;
    }
    std::vector<std::string> normalized;
    for (const std::string& mountPoint : mountPoints) {
        if (!mountPoint.empty() && mountPoint.front() == '/') normalized.push_back(NormalizeAbsolutePath(mountPoint));
    }
    Load(table, normalized);
}
