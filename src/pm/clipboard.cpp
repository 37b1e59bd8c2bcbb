// SPDX-License-Identifier: Apache-2.0
// The clipboard as the program reads it: opened by one thread at a time, its
// text handed out in a segment that the clipboard keeps until it is closed.
// The text itself is the display's (the driver holds it).
#include "kernel/dos.h"
#include "kernel/no_destructor.h"
#include "pm/driver.h"
#include "pm/text_cut.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr std::size_t kSegmentBytes = 0xFFFF;

// `mutex` guards `holder` and `textSegment`; nothing else is called while it
// is held.
struct ClipboardState {
    std::mutex mutex;
    std::condition_variable closed;
    HAB holder = 0;       // the anchor block that has it open, 0 for none
    SEL textSegment = 0;  // handed out since the open, 0 for none
};

ClipboardState& State() {
    static NoDestructor<ClipboardState> state;
    return state.get();
}

}  // namespace

BOOL WinOpenClipbrd(HAB hab) {
    CritSecGate();
    if (hab == 0) return FALSE;
    ClipboardState& state = State();
    std::unique_lock lock(state.mutex);
    state.closed.wait(lock, [&] { return state.holder == 0 || state.holder == hab; });
    state.holder = hab;
    return TRUE;
}

ULONG WinQueryClipbrdData(HAB hab, ULONG fmt) {
    CritSecGate();
    if (fmt != CF_TEXT) return 0;
    ClipboardState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.holder != hab) return 0;
    }
    // Asked without the lock: the driver may have to wait for its own thread.
    std::string text = pm::Driver() ? pm::Driver()->Clipboard() : std::string();
    text = text.substr(0, pm::CutLength(text, std::min(text.find('\0'), kSegmentBytes - 1)));
    if (text.empty()) return 0;
    SEL sel = 0;
    if (DosAllocSeg(static_cast<USHORT>(text.size() + 1), &sel, 0) != NO_ERROR) return 0;
    std::memcpy(FarToPointer(MAKEFARADDR(sel, 0)), text.c_str(), text.size() + 1);
    SEL previous = 0;
    {
        std::lock_guard lock(state.mutex);
        previous = state.textSegment;
        state.textSegment = sel;
    }
    if (previous) DosFreeSeg(previous);
    return MAKEFARADDR(sel, 0);
}

BOOL WinCloseClipbrd(HAB hab) {
    CritSecGate();
    ClipboardState& state = State();
    SEL segment = 0;
    {
        std::lock_guard lock(state.mutex);
        if (state.holder != hab || hab == 0) return FALSE;
        segment = state.textSegment;
        state.textSegment = 0;
        state.holder = 0;
    }
    state.closed.notify_all();
    if (segment) DosFreeSeg(segment);
    return TRUE;
}
