// SPDX-License-Identifier: Apache-2.0
// Directory search: one entry per call, from a handle that remembers where
// the search stands. The default handle is shared by every search of the
// process; a new search on it starts afresh.
#include "kernel/dos.h"
#include "kernel/drive_table.h"
#include "kernel/name_pattern.h"
#include "kernel/no_destructor.h"
#include "kernel/path_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <future>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

inline constexpr std::size_t kLongestName = 255;
inline constexpr USHORT kBitsThatMustBeAsked = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
// Entries are examined this many at a time, ahead of the calls that hand
// them out; a batch this large is shared among several threads.
inline constexpr std::size_t kBatch = 16384;
inline constexpr std::size_t kEntriesPerThread = 512;
inline constexpr unsigned kMostThreads = 4;

// What the search needs to know to tell whether the user may write an entry:
// taken once per search, so that no entry needs a call of its own for it.
struct Writer {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups;
    bool readOnlyFileSystem = false;
};

struct Listed {
    std::uint32_t nameOffset;
    std::uint16_t nameLength;
    unsigned char type;  // d_type: DT_DIR, DT_REG, ... or DT_UNKNOWN
};

// Only what an entry hands out, so that a batch stays small.
struct Examined {
    bool present = false;  // the entry was still there when it was examined
    USHORT attributes = 0;
    std::time_t accessed = 0;
    std::time_t written = 0;
    long long size = 0;
    long long blocks = 0;
};

// The names that match the pattern, read when the search starts, one after
// the other in `names`, and what is needed to examine them. It does not change
// once read, so the threads that examine entries ahead share it.
struct Listing {
    // The directory stays open while entries are left, so that each is looked
    // up by its name in it, not by its whole path.
    std::shared_ptr<int> directory;
    Writer writer;
    std::string names;
    std::vector<Listed> listed;
};

struct Search {
    std::shared_ptr<Listing> listing = std::make_shared<Listing>();
    USHORT attributeMask = 0;
    // Entries are examined a batch at a time when their turn comes, so one
    // removed before then is passed over. While the caller takes one batch,
    // the next is examined.
    std::vector<Examined> batch;  // entries batchStart onwards
    std::size_t batchStart = 0;
    std::future<std::vector<Examined>> ahead;  // entries batchStart + batch.size() onwards
    std::size_t next = 0;

    std::size_t Size() const { return listing->listed.size(); }
};

// `mutex` guards `searches`. Every search call holds it for the whole call and
// may take the drive table's lock under it (to resolve the pattern's
// directory); the drive code never takes this one.
struct SearchTable {
    std::mutex mutex;
    std::map<USHORT, Search> searches;
};

SearchTable& Table() {
    static NoDestructor<SearchTable> table;
    return table.get();
}

bool IsDotEntry(std::string_view name) { return name == "." || name == ".."; }

std::string_view NameOf(const Listing& listing, std::size_t index) {
    const Listed& entry = listing.listed[index];
    return std::string_view(listing.names).substr(entry.nameOffset, entry.nameLength);
}

void List(Listing& listing, std::string_view name, unsigned char type) {
    listing.listed.push_back(
        {static_cast<std::uint32_t>(listing.names.size()), static_cast<std::uint16_t>(name.size()), type});
    listing.names.append(name);
    listing.names.push_back('\0');
}

// "." and ".." come first in a sub-directory; a drive's root has neither, so
// an empty root yields nothing at all.
APIRET ReadMatchingNames(const ResolvedPath& directory, std::string_view pattern, USHORT attributeMask,
                         Listing& listing) {
    const int fd = open(directory.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ErrorOfDirectoryAccess(errno);
    listing.directory = std::shared_ptr<int>(new int(fd), [](int* p) {
        close(*p);
        delete p;
    });
    const int copy = dup(fd);
    std::unique_ptr<DIR, int (*)(DIR*)> dir(copy < 0 ? nullptr : fdopendir(copy), closedir);
    if (!dir) {
        if (copy >= 0) close(copy);
        return ErrorOfDirectoryAccess(errno);
    }
    if (!directory.isDriveRoot) {
        for (const char* dot : {".", ".."}) {
            if (NameMatchesPattern(dot, pattern)) List(listing, dot, DT_DIR);
        }
    }
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (IsDotEntry(name) || name.size() > kLongestName) continue;
        // A directory that the mask leaves out needs no closer look.
        if (entry->d_type == DT_DIR && !(attributeMask & FILE_DIRECTORY)) continue;
        if (NameMatchesPattern(name, pattern)) List(listing, name, entry->d_type);
    }
    return NO_ERROR;
}

Writer WriterFor(int directory) {
    Writer writer;
    writer.uid = geteuid();
    writer.gid = getegid();
    const int count = getgroups(0, nullptr);
    if (count > 0) {
        writer.groups.resize(static_cast<std::size_t>(count));
        if (getgroups(count, writer.groups.data()) != count) writer.groups.clear();
    }
    struct statvfs fileSystem {};
    writer.readOnlyFileSystem = fstatvfs(directory, &fileSystem) == 0 && (fileSystem.f_flag & ST_RDONLY) != 0;
    return writer;
}

// The permission bits as the system applies them to the user (access control
// lists aside). The bits make a 0444 file read-only also for root, whom the
// system lets write anything.
bool MayWrite(const Writer& writer, const struct stat& info) {
    if (writer.readOnlyFileSystem || (info.st_mode & 0222) == 0) return false;
    if (writer.uid == 0) return true;
    if (info.st_uid == writer.uid) return (info.st_mode & S_IWUSR) != 0;
    const bool member = info.st_gid == writer.gid ||
                        std::find(writer.groups.begin(), writer.groups.end(), info.st_gid) != writer.groups.end();
    return (info.st_mode & (member ? S_IWGRP : S_IWOTH)) != 0;
}

USHORT AttributesOf(const Writer& writer, std::string_view name, const struct stat& info) {
    if (IsDotEntry(name)) return FILE_DIRECTORY;
    USHORT attributes = FILE_NORMAL;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_DIRECTORY;
    if (name.front() == '.') attributes |= FILE_HIDDEN;
    if (!MayWrite(writer, info)) attributes |= FILE_READONLY;
    return attributes;
}

void ExamineOne(const Listing& listing, std::size_t index, Examined& examined) {
    const std::string_view name = NameOf(listing, index);
    const char* path = name.data();  // NUL-terminated in `names`
    const int fd = *listing.directory;
    struct stat info {};
    if (fstatat(fd, path, &info, 0) != 0 && fstatat(fd, path, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    examined.attributes = AttributesOf(listing.writer, name, info);
    examined.accessed = info.st_atime;
    examined.written = info.st_mtime;
    examined.size = info.st_size;
    examined.blocks = info.st_blocks;
    examined.present = true;
}

// The batch of entries from `first` on; a large one by several threads.
std::vector<Examined> ExamineBatch(const std::shared_ptr<Listing>& listing, std::size_t first) {
    const std::size_t count = std::min(kBatch, listing->listed.size() - first);
    std::vector<Examined> batch(count);
    const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(
        {count / kEntriesPerThread, kMostThreads, std::max(1u, std::thread::hardware_concurrency())}));
    auto examineRange = [&listing, &batch, first](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) ExamineOne(*listing, first + i, batch[i]);
    };
    if (threads <= 1) {
        examineRange(0, count);
        return batch;
    }
    std::vector<std::thread> helpers;
    const std::size_t share = (count + threads - 1) / threads;
    try {
        for (unsigned t = 1; t < threads; ++t) {
            helpers.emplace_back(examineRange, std::min(count, t * share), std::min(count, (t + 1) * share));
        }
    } catch (const std::system_error&) {
        // Fewer helpers than hoped: this thread examines what none took.
        examineRange(std::min(count, (helpers.size() + 1) * share), count);
    }
    examineRange(0, std::min(count, share));
    for (std::thread& helper : helpers) helper.join();
    return batch;
}

// Makes the batch that holds search.next current, and starts on the one after.
void TurnToBatchOfNext(Search& search) {
    const std::size_t aheadStart = search.batchStart + search.batch.size();
    if (search.ahead.valid() && aheadStart == search.next) {
        search.batch = search.ahead.get();
    } else {
        search.ahead = {};
        search.batch = ExamineBatch(search.listing, search.next);
    }
    search.batchStart = search.next;
    const std::size_t following = search.batchStart + search.batch.size();
    if (following < search.Size()) {
        try {
            search.ahead = std::async(std::launch::async, ExamineBatch, search.listing, following);
        } catch (const std::system_error&) {
            search.ahead = {};  // examined when its turn comes
        }
    }
}

void SetDateAndTime(std::time_t when, FDATE& date, FTIME& time) {
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80 || local.tm_year > 80 + 127) return;
    date.value = static_cast<USHORT>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    time.value = static_cast<USHORT>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

ULONG ClampToULong(long long value) {
    if (value < 0) return 0;
    return static_cast<unsigned long long>(value) > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}

// The file system keeps no creation time; those fields stay 0.
FILEFINDBUF EntryFor(std::string_view name, const Examined& examined) {
    FILEFINDBUF entry{};
    SetDateAndTime(examined.accessed, entry.fdateLastAccess, entry.ftimeLastAccess);
    SetDateAndTime(examined.written, entry.fdateLastWrite, entry.ftimeLastWrite);
    entry.cbFile = ClampToULong(examined.size);
    entry.cbFileAlloc = ClampToULong(examined.blocks * 512);
    entry.attrFile = examined.attributes;
    entry.cchName = static_cast<UCHAR>(name.size());
    std::memcpy(entry.achName, name.data(), name.size());
    entry.achName[name.size()] = '\0';
    return entry;
}

// A search that has handed out its last entry lets its memory and its
// directory go; the handle still answers "no more files".
void Finish(Search& search) { search = Search{}; }

// Hands out the next entry that the attribute mask admits. Hidden, system and
// directory entries need their bit in the mask; all others always qualify.
APIRET NextEntry(Search& search, FILEFINDBUF* pfindbuf, USHORT cbBuf, USHORT* pcSearch) {
    *pcSearch = 0;
    for (; search.next < search.Size(); ++search.next) {
        if (search.next >= search.batchStart + search.batch.size() || search.next < search.batchStart) {
            TurnToBatchOfNext(search);
        }
        const Examined& examined = search.batch[search.next - search.batchStart];
        if (!examined.present) continue;
        if ((examined.attributes & kBitsThatMustBeAsked & ~search.attributeMask) != 0) continue;

        // A buffer too small keeps the entry for the next call.
        const std::string_view name = NameOf(*search.listing, search.next);
        const std::size_t needed = offsetof(FILEFINDBUF, achName) + name.size() + 1;
        if (cbBuf < needed) return ERROR_BUFFER_OVERFLOW;
        const FILEFINDBUF entry = EntryFor(name, examined);
        std::memcpy(pfindbuf, &entry, needed);
        ++search.next;
        *pcSearch = 1;
        return NO_ERROR;
    }
    Finish(search);
    return ERROR_NO_MORE_FILES;
}

// The lowest free handle above the default one.
std::optional<USHORT> NewHandle(const SearchTable& table) {
    for (ULONG handle = HDIR_SYSTEM + 1; handle < HDIR_CREATE; ++handle) {
        if (!table.searches.contains(static_cast<USHORT>(handle))) return static_cast<USHORT>(handle);
    }
    return std::nullopt;
}

}  // namespace

APIRET DosFindFirst(const char* pszFileSpec, USHORT* phdir, USHORT usAttribute, FILEFINDBUF* pfindbuf, USHORT cbBuf,
                    USHORT* pcSearch, ULONG /*ulReserved*/) {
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
    const std::string_view directoryName = slash == std::string_view::npos ? std::string_view()
                                           : slash == 0                    ? fileSpec.substr(0, 1)
                                                                           : fileSpec.substr(0, slash);
    const std::string_view pattern = slash == std::string_view::npos ? fileSpec : fileSpec.substr(slash + 1);
    if (pattern.size() > kLongestName) return ERROR_FILENAME_EXCED_RANGE;

    ResolvedPath directory;
    if (APIRET rc = ResolveOnDrives(directoryName, directory); rc != NO_ERROR) return rc;
    Search search;
    search.attributeMask = usAttribute;
    if (APIRET rc = ReadMatchingNames(directory, pattern, usAttribute, *search.listing); rc != NO_ERROR) return rc;
    search.listing->writer = WriterFor(*search.listing->directory);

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

APIRET DosFindNext(USHORT hdir, FILEFINDBUF* pfindbuf, USHORT cbBuf, USHORT* pcSearch) {
    CritSecGate();
    if (pfindbuf == nullptr || pcSearch == nullptr || *pcSearch == 0) return ERROR_INVALID_PARAMETER;
    SearchTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = hdir == HDIR_SYSTEM ? table.searches.try_emplace(HDIR_SYSTEM).first : table.searches.find(hdir);
    if (it == table.searches.end()) return ERROR_INVALID_HANDLE;
    return NextEntry(it->second, pfindbuf, cbBuf, pcSearch);
}

APIRET DosFindClose(USHORT hdir) {
    CritSecGate();
    SearchTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (hdir == HDIR_SYSTEM) {
        table.searches[HDIR_SYSTEM] = Search{};
        return NO_ERROR;
    }
    return table.searches.erase(hdir) == 0 ? ERROR_INVALID_HANDLE : NO_ERROR;
}
