// SPDX-License-Identifier: Apache-2.0
// The critical section: while one thread holds it, every other thread stops
// at its next call into the layer, until the holding thread ends.
#include "kernel/dos.h"
#include "kernel/critsec_internal.h"
#include "kernel/no_destructor.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// `mutex` guards `holder`; `ended` is notified when the holder ends. Any thread
// may take the mutex, only for a moment, and takes no other lock while holding
// it. `held` mirrors "holder is set" so that the gate costs one atomic load
// while nobody holds the section.
struct CritSecState {
    std::mutex mutex;
    std::condition_variable ended;
    std::optional<std::thread::id> holder;
    std::atomic<bool> held{false};
};

CritSecState& State() {
    static NoDestructor<CritSecState> state;
    return state.get();
}

bool MayPass(const CritSecState& state) { return !state.holder || *state.holder == std::this_thread::get_id(); }

// Ends the section when its holder ends, however the thread ends: through
// EndThread or DosExit, by returning from its start routine, or a thread the
// layer did not start.
struct HolderWatch {
    bool holding = false;
    ~HolderWatch() { End(); }
    void End() {
        if (!holding) return;
        holding = false;
        CritSecState& state = State();
        std::lock_guard lock(state.mutex);
        state.holder.reset();
        state.held.store(false, std::memory_order_release);
        state.ended.notify_all();
    }
};

HolderWatch& ThisThreadsWatch() {
    thread_local HolderWatch watch;
    return watch;
}

}  // namespace

void EndCritSecOfThisThread() { ThisThreadsWatch().End(); }

void CritSecGate() {
    CritSecState& state = State();
    if (!state.held.load(std::memory_order_acquire)) return;
    std::unique_lock lock(state.mutex);
    state.ended.wait(lock, [&] { return MayPass(state); });
}

APIRET DosEnterCritSec() {
    HolderWatch& watch = ThisThreadsWatch();
    CritSecState& state = State();
    std::unique_lock lock(state.mutex);
    state.ended.wait(lock, [&] { return MayPass(state); });
    state.holder = std::this_thread::get_id();
    state.held.store(true, std::memory_order_release);
    watch.holding = true;
    return NO_ERROR;
}
