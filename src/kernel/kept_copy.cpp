// SPDX-License-Identifier: Apache-2.0
// Copies of a file's old content, kept while a save writes over the file in
// place: beside the file where its folder takes a new file, else under the
// user's state directory. A copy still there at the next load was left by a
// save that did not end.
#include "kernel/dos.h"
#include "kernel/ending_signals.h"
#include "kernel/file_writes.h"
#include "kernel/kept_copy.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char BESIDE_SUFFIX[] = ".vantrel-kept";

// $XDG_STATE_HOME/vantrel, else ~/.local/state/vantrel; empty without a home.
std::string StateDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/vantrel";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const passwd* entry = getpwuid(geteuid());
        if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return {};
        home = entry->pw_dir;
    }
    return std::string(home) + "/.local/state/vantrel";
}

// Without "." and "..", so that the copy's place under the state directory
// stays inside it whatever the name holds.
std::string Absolute(const std::string& path) {
    std::string absolute = path;
    if (path.empty() || path[0] != '/') {
        char here[4096];
        if (getcwd(here, sizeof here) == nullptr) return {};
        absolute = std::string(here) + "/" + path;
    }
    return std::filesystem::path(absolute).lexically_normal().string();
}

// The places a copy of `target` may be kept, in the order they are tried:
// beside the file, then under the state directory along the file's own path
// (~/.local/state/vantrel/kept/home/ann/office.ini), where the user finds it.
struct Places {
    std::string beside;
    std::string inState;
    std::string state;  // the state directory itself
};

Places PlacesOf(const std::string& target) {
    Places places{target + BESIDE_SUFFIX, {}, StateDirectory()};
    std::string absolute = Absolute(target);
    if (!places.state.empty() && !absolute.empty()) places.inState = places.state + "/kept" + absolute;
    return places;
}

// A folder under the state directory that the copy may go in: the user's
// own, which nobody else may write in. A link planted there by someone else
// (in a state directory that others may write in) leads to a folder of
// theirs, which would get the file's content.
bool IsOwnFolder(const std::string& folder) {
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Every missing folder of `folder` made, for the user alone; those from
// `state` down that were there already must be the user's own.
bool MakeFolders(const std::string& state, const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (part.size() >= state.size() && !IsOwnFolder(part)) return false;
        if (slash == std::string::npos) break;
    }
    return true;
}

// Written beside its place and renamed there once on the disk, so a copy at
// its place is always whole.
bool WriteWhole(const std::string& path, const std::string& content) {
    std::string temp;
    int fd = kernel::CreateBeside(path, &temp);
    if (fd < 0) return false;
    int note = kernel::HoldPendingFile(temp);
    bool written = kernel::Rewrite(fd, content.data(), content.size());
    close(fd);
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        kernel::ReleasePendingFile(note);
        return false;
    }
    kernel::ReleasePendingFile(note);
    kernel::SyncFolder(path);
    return true;
}

// A copy counts only when this user made it: a file of that name planted by
// someone else is never offered.
bool IsKeptCopy(const std::string& path) {
    struct stat info {};
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

// The place that holds a kept copy of the file at `path`, or empty.
std::string KeptCopyOf(const char* path, std::string* target) {
    if (!kernel::FollowLinks(path, target)) return {};
    Places places = PlacesOf(*target);
    if (IsKeptCopy(places.beside)) return places.beside;
    if (IsKeptCopy(places.inState)) return places.inState;
    return {};
}

}  // namespace

namespace kernel {

std::string KeepCopy(const std::string& target, const std::string& content) {
    Places places = PlacesOf(target);
    if (WriteWhole(places.beside, content)) {
        if (IsKeptCopy(places.inState)) unlink(places.inState.c_str());
        return places.beside;
    }
    if (!places.inState.empty() && MakeFolders(places.state, FolderOf(places.inState)) &&
        WriteWhole(places.inState, content)) {
        if (IsKeptCopy(places.beside)) unlink(places.beside.c_str());
        return places.inState;
    }
    return {};
}

}  // namespace kernel

APIRET FindKeptCopy(const char* pszPath, char* pszKept, size_t cbKept) {
    CritSecGate();
    std::string target;
    for (;;) {
        std::string kept = KeptCopyOf(pszPath, &target);
        if (kept.empty()) return ERROR_FILE_NOT_FOUND;
        std::string keptContent, fileContent;
        if (!kernel::ReadAll(kept, &keptContent)) return ERROR_FILE_NOT_FOUND;
        // Killed before it wrote anything: the copy holds what the file holds.
        if (kernel::ReadAll(target, &fileContent) && fileContent == keptContent) {
            if (unlink(kept.c_str()) != 0) return ERROR_FILE_NOT_FOUND;
            continue;
        }
        std::snprintf(pszKept, cbKept, "%s", kept.c_str());
        return NO_ERROR;
    }
}

APIRET RestoreKeptCopy(const char* pszPath) {
    CritSecGate();
    std::string target;
    std::string kept = KeptCopyOf(pszPath, &target);
    std::string content;
    if (kept.empty() || !kernel::ReadAll(kept, &content)) return ERROR_FILE_NOT_FOUND;
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return ERROR_ACCESS_DENIED;
    struct stat info {};
    // Written over in place, as the save that kept it would have; the copy
    // goes only once the file holds it again.
    bool restored =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && kernel::Rewrite(fd, content.data(), content.size());
    close(fd);
    if (!restored) return ERROR_ACCESS_DENIED;
    unlink(kept.c_str());
    return NO_ERROR;
}

void DropKeptCopy(const char* pszPath) {
    CritSecGate();
    std::string target;
    for (std::string kept = KeptCopyOf(pszPath, &target); !kept.empty(); kept = KeptCopyOf(pszPath, &target)) {
        if (unlink(kept.c_str()) != 0) return;
    }
}
