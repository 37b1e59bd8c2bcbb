// Directory search: one entry per call, from a handle that remembers where
// the search stands. The default handle is shared by every search of the
// process; a new search on it starts afresh.
#include "kernel/dos.h"
#include "kernel/drive_table.h"
#include "kernel/name_pattern.h"
#include "kernel/no_destructor.h"
#include "kernel/path_names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

inline constexpr std::size_t kLongestName = 255;
inline constexpr USHORT kBitsThatMustBeAsked = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;

struct Search {
    std::string directory;
    USHORT attributeMask = 0;
    // The names that match the pattern, read when the search starts; each is
    // examined when its turn comes, so one removed meanwhile is passed over.
    std::vector<std::string> names;
    std::size_t next = 0;
};

// `mutex` guards `searches`. Every search call holds it for the whole call and
// may take the drive table's lock under it (to resolve the pattern's
// directory); the drive code never takes this one.
struct SearchTable {
    std::mutex mutex;
    std::map<USHORT, Search> searches;
};

SearchTable& Table()
{
    static NoDestructor<SearchTable> table;
    return table.get();
}

bool IsDotEntry(std::string_view name)
{
    return name == "." || name == "..";
}

// "." and ".." come first in a sub-directory; a drive's root has neither, so
// an empty root yields nothing at all.
APIRET ReadMatchingNames(const ResolvedPath& directory, std::string_view pattern, std::vector<std::string>& names)
{
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory.path.c_str()), closedir);
    if (!dir) return ErrorOfDirectoryAccess(errno);
    if (!directory.isDriveRoot) {
        for (const char* dot : {".", ".."}) {
            if (NameMatchesPattern(dot, pattern)) names.emplace_back(dot);
        }
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (IsDotEntry(name) || name.size() > kLongestName) continue;
        if (NameMatchesPattern(name, pattern)) names.emplace_back(name);
    }
    return NO_ERROR;
}

// Read-only: nobody has a write permission bit, or the user may not write it.
// The permission bits make a 0444 file read-only also for root, whom access()
// lets write anything.
USHORT AttributesOf(const std::string& path, std::string_view name, const struct stat& info)
{
    if (IsDotEntry(name)) return FILE_DIRECTORY;
    USHORT attributes = FILE_NORMAL;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_DIRECTORY;
    if (name.front() == '.') attributes |= FILE_HIDDEN;
    if ((info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0) attributes |= FILE_READONLY;
    return attributes;
}

void SetDateAndTime(std::time_t when, FDATE& date, FTIME& time)
{
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80 || local.tm_year > 80 + 127) return;
    date.value = static_cast<USHORT>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    time.value = static_cast<USHORT>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

ULONG ClampToULong(long long value)
{
    if (value < 0) return 0;
    return static_cast<unsigned long long>(value) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}

// The file system keeps no creation time; those fields stay 0.
FILEFINDBUF EntryFor(std::string_view name, USHORT attributes, const struct stat& info)
{
    FILEFINDBUF entry{};
    SetDateAndTime(info.st_atime, entry.fdateLastAccess, entry.ftimeLastAccess);
    SetDateAndTime(info.st_mtime, entry.fdateLastWrite, entry.ftimeLastWrite);
    entry.cbFile = ClampToULong(info.st_size);
    entry.cbFileAlloc = ClampToULong(static_cast<long long>(info.st_blocks) * 512);
    entry.attrFile = attributes;
    entry.cchName = static_cast<UCHAR>(name.size());
    std::memcpy(entry.achName, name.data(), name.size());
    entry.achName[name.size()] = '\0';
    return entry;
}

// Hands out the next entry that the attribute mask admits. Hidden, system and
// directory entries need their bit in the mask; all others always qualify.
APIRET NextEntry(Search& search, FILEFINDBUF* pfindbuf, USHORT cbBuf, USHORT* pcSearch)
{
    *pcSearch = 0;
    for (; search.next < search.names.size(); ++search.next) {
        const std::string& name = search.names[search.next];
        const std::string path = JoinPath(search.directory, name);
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0) continue;
        const USHORT attributes = AttributesOf(path, name, info);
        if ((attributes & kBitsThatMustBeAsked & ~search.attributeMask) != 0) continue;

        // A buffer too small keeps the entry for the next call.
        const std::size_t needed = offsetof(FILEFINDBUF, achName) + name.size() + 1;
        if (cbBuf < needed) return ERROR_BUFFER_OVERFLOW;
        const FILEFINDBUF entry = EntryFor(name, attributes, info);
        std::memcpy(pfindbuf, &entry, needed);
        ++search.next;
        *pcSearch = 1;
        return NO_ERROR;
    }
    return ERROR_NO_MORE_FILES;
}

// The lowest free handle above the default one.
std::optional<USHORT> NewHandle(const SearchTable& table)
{
    for (ULONG handle = HDIR_SYSTEM + 1; handle < HDIR_CREATE; ++handle) {
        if (!table.searches.contains(static_cast<USHORT>(handle))) return static_cast<USHORT>(handle);
    }
    return std::nullopt;
}

}  // namespace

APIRET DosFindFirst(const char* pszFileSpec, USHORT* phdir, USHORT usAttribute, FILEFINDBUF* pfindbuf, USHORT cbBuf,
                    USHORT* pcSearch, ULONG /*ulReserved*/)
{
    CritSecGate();
    if (pszFileSpec == nullptr || phdir == nullptr || pfindbuf == nullptr || pcSearch == nullptr || *pcSearch == 0) {
        return ERROR_INVALID_PARAMETER;
    }
    SearchTable& table = Table();
    std::lock_guard lock(table.mutex);
    const bool create = *phdir == HDIR_CREATE;
    if (!create && *phdir != HDIR_SYSTEM && !table.searches.contains(*phdir)) return ERROR_INVALID_HANDLE;
    // A search that fails leaves nothing to continue on the handle it used.
    if (!create) table.searches[*phdir] = Search{};
    *pcSearch = 0;

    const std::string_view fileSpec = pszFileSpec;
    const std::size_t slash = fileSpec.rfind('/');
    const std::string_view directoryName =
        slash == std::string_view::npos ? std::string_view() : slash == 0 ? fileSpec.substr(0, 1) : fileSpec.substr(0, slash);
    const std::string_view pattern = slash == std::string_view::npos ? fileSpec : fileSpec.substr(slash + 1);
    if (pattern.size() > kLongestName) return ERROR_FILENAME_EXCED_RANGE;

    ResolvedPath directory;
    if (APIRET rc = ResolveOnDrives(directoryName, directory); rc != NO_ERROR) return rc;
    Search search;
    search.directory = directory.path;
    search.attributeMask = usAttribute;
    if (APIRET rc = ReadMatchingNames(directory, pattern, search.names); rc != NO_ERROR) return rc;

    const APIRET rc = NextEntry(search, pfindbuf, cbBuf, pcSearch);
    if (create) {
        if (rc != NO_ERROR) return rc;
        const std::optional<USHORT> handle = NewHandle(table);
        if (!handle) {
            *pcSearch = 0;
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        *phdir = *handle;
    }
    table.searches[*phdir] = std::move(search);
    return rc;
}

APIRET DosFindNext(USHORT hdir, FILEFINDBUF* pfindbuf, USHORT cbBuf, USHORT* pcSearch)
{
    CritSecGate();
    if (pfindbuf == nullptr || pcSearch == nullptr || *pcSearch == 0) return ERROR_INVALID_PARAMETER;
    SearchTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = hdir == HDIR_SYSTEM ? table.searches.try_emplace(HDIR_SYSTEM).first : table.searches.find(hdir);
    if (it == table.searches.end()) return ERROR_INVALID_HANDLE;
    return NextEntry(it->second, pfindbuf, cbBuf, pcSearch);
}

APIRET DosFindClose(USHORT hdir)
{
    CritSecGate();
    SearchTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (hdir == HDIR_SYSTEM) {
        table.searches[HDIR_SYSTEM] = Search{};
        return NO_ERROR;
    }
    return table.searches.erase(hdir) == 0 ? ERROR_INVALID_HANDLE : NO_ERROR;
}
