// SPDX-License-Identifier: Apache-2.0
// Threads of the program: thread start on a stack segment of the program's,
// thread end, and the end of the process.
#include "kernel/critsec_internal.h"
#include "kernel/dos.h"
#include "kernel/no_destructor.h"

#include <pthread.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

namespace {

inline constexpr TID kMainThreadId = 1;

// Thrown by EndThread and DosExit on a thread that BeginThread started, and
// caught only by that thread's outermost frame, so that the thread ends with
// its stack unwound. Program code must let it pass.
struct ThreadEnd {};

// `mutex` guards everything here; `startedThreadEnded` is notified whenever a
// BeginThread thread ends. Any thread may take the mutex; no other lock is taken
// while it is held.
struct ThreadRegistry {
    std::mutex mutex;
    std::condition_variable startedThreadEnded;
    int liveStartedThreads = 0;
    // Ids of live threads other than the main thread (which is always 1).
    std::set<TID> idsInUse;
    TID nextId = kMainThreadId + 1;

    // The next free id, going round from 2 to 65535; nullopt when all are taken.
    std::optional<TID> TakeId() {
        for (ULONG tries = 0; tries < 0xFFFF; ++tries) {
            const TID id = nextId;
            nextId = nextId == 0xFFFF ? kMainThreadId + 1 : static_cast<TID>(nextId + 1);
            if (idsInUse.insert(id).second) return id;
        }
        return std::nullopt;
    }
};

ThreadRegistry& Registry() {
    static NoDestructor<ThreadRegistry> registry;
    return registry.get();
}

enum class ThreadRole { NotYetKnown, Main, Started, Other };

// Who the calling thread is. Threads the layer did not start ("other": the
// window system's own, say) get an id when they first ask for one and give it
// back when they end.
struct ThreadIdentity {
    ThreadRole role = ThreadRole::NotYetKnown;
    TID id = 0;
    ~ThreadIdentity() {
        if (role != ThreadRole::Other || id == 0) return;
        ThreadRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        registry.idsInUse.erase(id);
    }
};

ThreadIdentity& IdentitySlot() {
    thread_local ThreadIdentity identity;
    return identity;
}

ThreadIdentity& ThisThread() {
    ThreadIdentity& identity = IdentitySlot();
    if (identity.role == ThreadRole::NotYetKnown) {
        if (gettid() == getpid()) {
            identity.role = ThreadRole::Main;
            identity.id = kMainThreadId;
        } else {
            identity.role = ThreadRole::Other;
            ThreadRegistry& registry = Registry();
            std::lock_guard lock(registry.mutex);
            identity.id = registry.TakeId().value_or(0);
        }
    }
    return identity;
}

void RunStartedThread(PFNTHREAD start, TID id) {
    ThreadIdentity& identity = IdentitySlot();
    identity.role = ThreadRole::Started;
    identity.id = id;
    try {
        start();
    } catch (const ThreadEnd&) {}
    ThreadRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.idsInUse.erase(id);
    --registry.liveStartedThreads;
    registry.startedThreadEnded.notify_all();
}

[[noreturn]] void EndProcess(USHORT exitCode) {
    // _exit, not exit: other threads may still run, and exit would destroy
    // the objects they are using.
    std::fflush(nullptr);
    _exit(exitCode);
}

// The main thread ending: the process lives on until the last thread that
// BeginThread started has ended, then ends with the main thread's code.
[[noreturn]] void EndMainThread(USHORT exitCode) {
    EndCritSecOfThisThread();
    ThreadRegistry& registry = Registry();
    {
        std::unique_lock lock(registry.mutex);
        registry.startedThreadEnded.wait(lock, [&] { return registry.liveStartedThreads == 0; });
    }
    EndProcess(exitCode);
}

[[noreturn]] void EndThisThread(USHORT exitCode) {
    switch (ThisThread().role) {
        case ThreadRole::Started:
            throw ThreadEnd{};
        case ThreadRole::Main:
            EndMainThread(exitCode);
        default:
            // Not a thread of the program; nothing of ours is on its stack to catch
            // ThreadEnd.
            pthread_exit(nullptr);
    }
}

}  // namespace

int BeginThread(PFNTHREAD start, ULONG stackFarAddress, USHORT stackSize) {
    CritSecGate();
    if (start == nullptr || stackSize == 0) return -1;
    // The stack must lie in a live segment, although the thread does not run on it.
    if (LOUSHORT(stackFarAddress) + ULONG{stackSize} > SegmentSize(SELECTOROF(stackFarAddress))) return -1;

    ThreadRegistry& registry = Registry();
    std::optional<TID> id;
    {
        std::lock_guard lock(registry.mutex);
        id = registry.TakeId();
        if (!id) return -1;
        ++registry.liveStartedThreads;
    }
    try {
        std::thread(RunStartedThread, start, *id).detach();
    } catch (const std::system_error&) {
        std::lock_guard lock(registry.mutex);
        registry.idsInUse.erase(*id);
        --registry.liveStartedThreads;
        registry.startedThreadEnded.notify_all();
        return -1;
    }
    return *id;
}

void EndThread() {
    CritSecGate();
    EndThisThread(0);
}

void DosExit(USHORT fTerminate, USHORT usExitCode) {
    CritSecGate();
    if (fTerminate == EXIT_PROCESS) EndProcess(usExitCode);
    EndThisThread(usExitCode);
}

TID CurrentThreadId() { return ThisThread().id; }
