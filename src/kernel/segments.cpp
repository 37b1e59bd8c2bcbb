// SPDX-License-Identifier: Apache-2.0
// Segments: memory blocks named by 16-bit selectors, so that a 32-bit window
// word can hold a far address (selector << 16 | offset) to a block.
#include "kernel/dos.h"
#include "kernel/no_destructor.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct Segment {
    std::unique_ptr<std::byte[]> bytes;
    ULONG size = 0;
};

// `mutex` guards `segments` and `freeSelectors`. Every segment call takes it
// for the whole call and takes no other lock while holding it, so any thread
// may call in at any time.
struct SegmentTable {
    std::mutex mutex;
    std::unordered_map<SEL, Segment> segments;
    // Selector 0 is never handed out: it stands for "no segment". A freed
    // selector joins the back of the queue, so it stays refused for as long as
    // possible before it names a new segment.
    std::deque<SEL> freeSelectors;

    SegmentTable() {
        for (ULONG sel = 1; sel <= 0xFFFF; ++sel) freeSelectors.push_back(static_cast<SEL>(sel));
    }
};

SegmentTable& Table() {
    static NoDestructor<SegmentTable> table;
    return table.get();
}

}  // namespace

APIRET DosAllocSeg(USHORT cbSize, PSEL psel, USHORT /*fsAlloc: sharing flags, nothing to share here*/) {
    CritSecGate();
    if (psel == nullptr) return ERROR_INVALID_PARAMETER;
    // A size of 0 asks for a whole segment of 64 KB.
    const ULONG size = cbSize == 0 ? 0x10000 : cbSize;

    SegmentTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (table.freeSelectors.empty()) return ERROR_NOT_ENOUGH_MEMORY;
    Segment segment;
    try {
        segment.bytes = std::make_unique<std::byte[]>(size);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    segment.size = size;
    const SEL sel = table.freeSelectors.front();
    table.freeSelectors.pop_front();
    table.segments.emplace(sel, std::move(segment));
    *psel = sel;
    return NO_ERROR;
}

APIRET DosFreeSeg(SEL sel) {
    CritSecGate();
    SegmentTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (table.segments.erase(sel) == 0) return ERROR_INVALID_SEGMENT_NUMBER;
    table.freeSelectors.push_back(sel);
    return NO_ERROR;
}

// FarToPointer and SegmentSize are address arithmetic, not kernel calls: they
// do not pass the critical-section gate, so the window system may use them
// while it holds locks of its own.
void* FarToPointer(ULONG farAddress) {
    SegmentTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.segments.find(SELECTOROF(farAddress));
    if (it == table.segments.end()) return nullptr;
    const USHORT offset = LOUSHORT(farAddress);
    if (offset >= it->second.size) return nullptr;
    return it->second.bytes.get() + offset;
}

ULONG SegmentSize(SEL sel) {
    SegmentTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.segments.find(sel);
    return it == table.segments.end() ? 0 : it->second.size;
}
