// SPDX-License-Identifier: Apache-2.0
// The handler of the ending signals and what it may touch: fixed buffers and
// atomic words only, as it may cut into any code of any thread.
#include "kernel/ending_signals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int ENDING_SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int NOTES = 16;

enum NoteState : int { NOTE_FREE, NOTE_FILLING, NOTE_HELD };

struct PendingNote {
    std::atomic<int> state{NOTE_FREE};
    char path[PATH_MAX];
};

PendingNote notes[NOTES];
std::atomic<int> rewrites{0};

static_assert(std::atomic<int>::is_always_lock_free);

void OnEndingSignal(int signal) {
    int savedErrno = errno;
    // A file half written over is finished first (its writer holds these
    // signals off, so it is another thread, and it needs nothing of this one).
    const timespec pause{0, 1000000};
    while (rewrites.load() > 0) nanosleep(&pause, nullptr);
    for (PendingNote& note : notes) {
        if (note.state.load() == NOTE_HELD) unlink(note.path);
    }
    // Ended as the signal ends a process: it is taken again once this returns.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    errno = savedErrno;
}

// Only where the signal would end the process: a handler of the program's
// own, or a signal ignored, is left as it is.
void InstallHandler() {
    for (int signal : ENDING_SIGNALS) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
        struct sigaction handler {};
        handler.sa_handler = OnEndingSignal;
        sigemptyset(&handler.sa_mask);
        for (int other : ENDING_SIGNALS) sigaddset(&handler.sa_mask, other);
        handler.sa_flags = SA_RESTART;
        sigaction(signal, &handler, nullptr);
    }
}

}  // namespace

namespace kernel {

int HoldPendingFile(const std::string& path) {
    static std::once_flag installed;
    std::call_once(installed, InstallHandler);
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < NOTES; ++i) {
        int expected = NOTE_FREE;
        if (!notes[i].state.compare_exchange_strong(expected, NOTE_FILLING)) continue;
        std::memcpy(notes[i].path, path.c_str(), path.size() + 1);
        notes[i].state.store(NOTE_HELD);
        return i;
    }
    return -1;
}

void ReleasePendingFile(int note) {
    if (note >= 0 && note < NOTES) notes[note].state.store(NOTE_FREE);
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : ENDING_SIGNALS) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

RewriteUnderWay::RewriteUnderWay() { rewrites.fetch_add(1); }

RewriteUnderWay::~RewriteUnderWay() { rewrites.fetch_sub(1); }

}  // namespace kernel
