// SPDX-License-Identifier: Apache-2.0
// Threads on the program's stack segments, the critical section, the end of
// threads and of the process. Runs under ThreadSanitizer.
#include "kernel/dos.h"
#include "kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A one-way signal between threads. The timeout only keeps a broken build from
// hanging the test run.
class Signal {
public:
    // The flag is set under the mutex, so a waiter either finds it already set or is woken; a
    // Raise that comes before Await is not lost.
    void Raise() {
        std::lock_guard lock(mutex_);
        raised_ = true;
        changed_.notify_all();
    }
    // The predicate absorbs spurious wakeups. The result is false only if the flag is still down
    // after 20 seconds, so callers that depend on the signal assert it.
    bool Await() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, [&] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

// Returns the far address of offset 0 in a new segment. The caller owns the segment and frees it
// through the address's selector.
ULONG NewStack(USHORT size = 4096) {
    SEL sel = 0;
    EXPECT_EQ(DosAllocSeg(size, &sel, 0), NO_ERROR);
    return MAKEFARADDR(sel, 0);
}

// ---- a thread that ends itself ----------------------------------------------

Signal threadUnwound;
std::atomic<int> idSeenByThread{0};
std::atomic<bool> restOfThreadRan{false};
// Starts as true, so the check fails unless the destructor really stored false. A plain bool is
// enough: it is written before Raise and read after Await, and the signal's mutex orders the two.
bool restRanBeforeUnwinding = true;

// A local of this type proves that ending a thread runs the destructors on its stack. It copies
// the flag before raising the signal, so the waiting test reads a settled value.
struct UnwindWatch {
    ~UnwindWatch() {
        restRanBeforeUnwinding = restOfThreadRan;
        threadUnwound.Raise();
    }
};

// If EndThread returned, the last line would run before watch is destroyed, and the destructor
// would record true.
void EndsWithEndThread() {
    UnwindWatch watch;
    idSeenByThread = CurrentThreadId();
    EndThread();
    restOfThreadRan = true;
}

void EndsWithDosExit() {
    UnwindWatch watch;
    idSeenByThread = CurrentThreadId();
    DosExit(EXIT_THREAD, 9);
    restOfThreadRan = true;
}

// Runs the body on a thread started on a stack segment and checks that it ran,
// knew its id, and stopped where it ended itself.
void RunThreadThatEndsItself(PFNTHREAD body) {
    const ULONG stack = NewStack();
    const int id = BeginThread(body, stack, 4096);
    ASSERT_GT(id, 1) << "1 is the main thread";
    // The checks below read what the thread left behind, so they must come after this wait.
    ASSERT_TRUE(threadUnwound.Await());
    EXPECT_EQ(idSeenByThread, id);
    EXPECT_FALSE(restRanBeforeUnwinding) << "the thread went on after it ended";
    EXPECT_EQ(CurrentThreadId(), 1);
    EXPECT_EQ(DosFreeSeg(SELECTOROF(stack)), NO_ERROR) << "the stack stays the program's to free";
}

TEST(Threads, AThreadStartedOnASegmentRunsUntilEndThread) { RunThreadThatEndsItself(EndsWithEndThread); }

TEST(Threads, AThreadStartedOnASegmentRunsUntilDosExitOfTheThread) { RunThreadThatEndsItself(EndsWithDosExit); }

void DoNothing() {}

// Every refusal is checked against one 1024-byte segment, and each call breaks a single condition:
// no body, a stack that is too long, a size of zero, or a freed selector.
TEST(Threads, AThreadWithoutAValidStackIsNotStarted) {
    const ULONG stack = NewStack(1024);
    EXPECT_EQ(BeginThread(nullptr, stack, 1024), -1);
    EXPECT_EQ(BeginThread(DoNothing, stack, 4096), -1) << "the stack does not fit the segment";
    // The size alone would fit, but 512 + 1024 = 1536 runs past the segment's 1024 bytes.
    EXPECT_EQ(BeginThread(DoNothing, MAKEFARADDR(SELECTOROF(stack), 512), 1024), -1);
    EXPECT_EQ(BeginThread(DoNothing, stack, 0), -1);
    ASSERT_EQ(DosFreeSeg(SELECTOROF(stack)), NO_ERROR);
    EXPECT_EQ(BeginThread(DoNothing, stack, 1024), -1) << "freed segment";
}

// ---- the critical section ---------------------------------------------------

Signal holderEntered;
Signal holderMayEnd;
std::atomic<bool> holderEnding{false};
std::atomic<bool> holderPassedItsOwnGate{false};

// The holder never leaves the critical section explicitly; ending the thread has to release it.
// Its own DosQCurDisk call must still pass, or the holder would block itself before raising
// holderEntered.
void HoldTheCriticalSection() {
    DosEnterCritSec();
    USHORT drive = 0;
    ULONG map = 0;
    holderPassedItsOwnGate = DosQCurDisk(&drive, &map) == NO_ERROR;
    holderEntered.Raise();
    holderMayEnd.Await();
    // Set before EndThread, so a thread let through by that end is bound to see true.
    holderEnding = true;
    EndThread();
}

// The holder enters first and reports it, then a second thread makes a kernel call and must stay
// blocked until the holder is told to end.
TEST(CriticalSection, HoldsAnotherThreadAtItsNextCallUntilTheHolderEnds) {
    ASSERT_GT(BeginThread(HoldTheCriticalSection, NewStack(), 4096), 0);
    ASSERT_TRUE(holderEntered.Await());
    EXPECT_TRUE(holderPassedItsOwnGate);

    std::atomic<bool> otherPassed{false};
    // Written by the other thread and read only after join, which orders the accesses without an
    // atomic.
    bool holderHadEnded = false;
    std::thread other([&] {
        SEL sel = 0;
        // The result does not matter here; the call only serves to meet the gate.
        DosAllocSeg(16, &sel, 0);
        holderHadEnded = holderEnding;
        otherPassed = true;
    });
    // A held thread gives no sign; give it time to run on if the gate is open.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(otherPassed) << "a kernel call went through while another thread held the critical section";

    holderMayEnd.Raise();
    other.join();
    EXPECT_TRUE(otherPassed);
    EXPECT_TRUE(holderHadEnded) << "the held thread went on before the holder ended";
}

// ---- segments from many threads ---------------------------------------------

TEST(Segments, ThreadsAllocateUseAndFreeSegmentsAtTheSameTime) {
    std::vector<std::thread> threads;
    std::atomic<int> mixups{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &mixups] {
            for (int i = 0; i < 2000; ++i) {
                SEL sel = 0;
                if (DosAllocSeg(8, &sel, 0) != NO_ERROR) {
                    ++mixups;
                    return;
                }
                // The mark is unique to thread and round: i stays below 2000, so thread 3 in round
                // 5 writes 300005, which no other thread can write.
                auto* mark = static_cast<int*>(FarToPointer(MAKEFARADDR(sel, 0)));
                *mark = t * 100000 + i;
                // Gives the other threads a chance to overwrite the mark if they were handed the
                // same segment.
                std::this_thread::yield();
                if (*static_cast<int*>(FarToPointer(MAKEFARADDR(sel, 0))) != t * 100000 + i) ++mixups;
                if (DosFreeSeg(sel) != NO_ERROR) ++mixups;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mixups, 0) << "two threads shared a segment, or a call failed";
}

// ---- the end of the process -------------------------------------------------

TEST(ProcessEnd, DosExitEndsTheProcessWithItsCodeAndFlushesOutput) {
    TempTree tree;
    const std::string file = tree.Path("out.txt");
    // The child never closes the file, so the text reaches it only if DosExit flushes the C
    // streams.
    EXPECT_EXIT(
        {
            std::FILE* out = std::fopen(file.c_str(), "w");
            std::fputs("written before the end", out);
            DosExit(EXIT_PROCESS, 7);
        },
        ::testing::ExitedWithCode(7), "");
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "written before the end");
}

// Here the calling thread is the only one left, so EXIT_THREAD has to end the process, with the
// thread's code as exit code.
TEST(ProcessEnd, TheLastThreadEndingEndsTheProcess) {
    EXPECT_EXIT(DosExit(EXIT_THREAD, 3), ::testing::ExitedWithCode(3), "");
}

// A thread body takes no arguments, so the path travels through this global, set before the thread
// starts.
std::string lateMarker;

// The sleep lets the main thread reach DosExit first; a process that ended right then would leave
// no marker.
void WriteMarkerLater() {
    std::this_thread::sleep_for(300ms);
    std::ofstream(lateMarker) << "done";
}

// The exit code is the 5 given by the main thread, although the other thread finishes later by
// plain return.
TEST(ProcessEnd, TheMainThreadEndingWaitsForTheOtherThreads) {
    TempTree tree;
    lateMarker = tree.Path("marker");
    EXPECT_EXIT(
        {
            BeginThread(WriteMarkerLater, NewStack(), 4096);
            DosExit(EXIT_THREAD, 5);
        },
        ::testing::ExitedWithCode(5), "");
    EXPECT_TRUE(std::filesystem::exists(lateMarker)) << "the process ended while a thread still ran";
}

}  // namespace
