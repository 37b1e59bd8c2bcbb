// SPDX-License-Identifier: Apache-2.0
// Posting, sending, fetching and dispatching messages; timers.
#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"
#include "pm/message_names.h"
#include "pm/testing_hooks.h"

#include <algorithm>

namespace pm {

namespace {

using Clock = std::chrono::steady_clock;

// A private message by which another thread asks a window's own thread to
// destroy it.
constexpr ULONG WM_DESTROY_FROM_OTHER_THREAD = 0x0FFE;

// A zero hwndFilter accepts every window, while a set one also shuts out queue messages, whose
// hwnd is 0. The range includes both ends, and 0 to 0 means no range at all.
bool MatchesFilter(const QMSG& m, HWND hwndFilter, ULONG first, ULONG last) {
    if (hwndFilter && m.hwnd != hwndFilter) return false;
    if (first == 0 && last == 0) return true;
    return m.msg >= first && m.msg <= last;
}

ULONG NowMs() { return MessageTimeNow(); }

// A window of this thread that waits for WM_PAINT, parents before children.
Window* WindowToPaintLocked(ThreadContext& me) {
    for (HWND hwnd : AllWindowsLocked()) {
        Window* w = FindWindowLocked(hwnd);
        if (w->thread != &me || !w->needsPaint) continue;
        // A window that can't be seen loses its mark here, so it can't hold up the timers, which
        // FetchLocked reaches only when nothing is left to paint.
        if (!IsShowingLocked(w)) {
            w->needsPaint = false;
            continue;
        }
        // Prefer the top-most invalid ancestor so children paint over parents.
        Window* candidate = w;
        // The walk goes on to the root and the last match wins. With A over B over C, where A and
        // C need painting and B does not, C leads to A.
        for (Window* p = FindWindowLocked(w->parent); p; p = FindWindowLocked(p->parent)) {
            if (p->needsPaint && p->thread == &me) candidate = p;
        }
        return candidate;
    }
    return nullptr;
}

// Fetches the next message for the calling thread. Returns false when nothing
// is there and `wait` is false.
bool FetchLocked(LayerLock& lock, ThreadContext& me, QMSG* qmsg, HWND hwndFilter, ULONG first, ULONG last, bool remove,
                 bool wait) {
    // Each round tries the sources in a fixed order: sent messages, posted ones, input, painting,
    // timers. Any step that may have let go of the lock starts the round again, as the queue may
    // have changed meanwhile.
    for (;;) {
        // Has to come before the queue is looked at: a window procedure run from here may change
        // or end the queue, so me.queue is tested only afterwards.
        while (ProcessSentLocked(lock, me)) {}
        if (!me.queue) return false;
        MessageQueue& queue = *me.queue;

        for (auto it = queue.posted.begin(); it != queue.posted.end();) {
            if (it->hwnd && !FindWindowLocked(it->hwnd)) {
                it = queue.posted.erase(it);  // its window is gone
                continue;
            }
            if (MatchesFilter(*it, hwndFilter, first, last)) {
                *qmsg = *it;
                if (remove) queue.posted.erase(it);
                return true;
            }
            ++it;
        }

        // A look without removal ends with the posted messages, because the sources below are
        // changed by being read: input is popped and a timer is set anew.
        if (!remove) return false;

        if (!queue.input.empty()) {
            InputEvent event = queue.input.front();
            queue.input.pop_front();
            if (TranslateInputLocked(lock, me, event, qmsg)) return true;
            continue;
        }

        // WM_PAINT is made from the needsPaint mark and not stored in the queue. The mark stays
        // set here, so the message comes again until the painting is dealt with; WinDispatchMsg
        // sees to windows that don't paint.
        if (Window* w = WindowToPaintLocked(me)) {
            *qmsg = QMSG{w->hwnd, WM_PAINT, nullptr, nullptr, NowMs(), {0, 0}};
            return true;
        }

        auto now = Clock::now();
        auto nextDue = Clock::time_point::max();
        for (Timer& timer : queue.timers) {
            if (timer.due <= now) {
                *qmsg = QMSG{timer.hwnd, WM_TIMER, MPFROMLONG(timer.id), nullptr, NowMs(), {0, 0}};
                // Counted from now and not from the missed time, so late ticks don't pile up. A
                // 100 ms timer due at 100 but fetched at 450 gives one message and is next due at
                // 550.
                timer.due = now + timer.interval;
                return true;
            }
            nextDue = std::min(nextDue, timer.due);
        }

        if (!wait) return false;
        WaitLocked(lock, me, nextDue, WaitFor::Messages);
    }
}

}  // namespace

// Comes from the steady clock, so setting the system time doesn't disturb it. Its starting point
// is arbitrary: only differences between two times mean anything.
ULONG MessageTimeNow() {
    return static_cast<ULONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Returning promises nothing about why the wait ended, so callers test their own condition again
// in a loop. The lock is held on entry and on return, but not while waiting.
void WaitLocked(LayerLock& lock, ThreadContext& me, Clock::time_point deadline, WaitFor what) {
    // Only a thread waiting for messages counts as idle in ThreadIdleLocked; one waiting for the
    // answer to a sent message is still in the middle of its work.
    if (what == WaitFor::Messages) {
        me.waiting = true;
        NoteSettledLocked();
    }
    DisplayDriver* driver = Driver();
    if (me.isDriverThread && driver && DriverNeedsPump()) {
        auto slice = std::chrono::milliseconds(20);
        auto now = Clock::now();
        // A wait on the driver's thread is cut to 20 ms at most. A deadline 7 ms away gives a
        // slice of 7 ms, and one already past gives 0 rather than a negative time.
        if (deadline != Clock::time_point::max() && deadline - now < slice) {
            slice = std::chrono::duration_cast<std::chrono::milliseconds>(std::max(deadline - now, Clock::duration(0)));
        }
        lock.unlock();
        driver->Pump(slice);
        lock.lock();
    } else {
        lock.WaitUntil(me.wake, deadline);
    }
    me.waiting = false;
}

// Handles at most one sent message and returns true if it took one, even when the window is gone;
// callers repeat it until it returns false.
bool ProcessSentLocked(LayerLock& lock, ThreadContext& me) {
    if (!me.queue || me.queue->sent.empty()) return false;
    auto sent = me.queue->sent.front();
    me.queue->sent.pop_front();
    Window* w = FindWindowLocked(sent->hwnd);
    MRESULT result = nullptr;
    if (w && w->thread == &me) {
        PFNWP proc = w->proc;
        // The window procedure may call functions that take this lock themselves, so it runs
        // unlocked. After that w may be dangling, which is why only the copied proc and the fields
        // of sent are used.
        lock.unlock();
        if (sent->msg == WM_DESTROY_FROM_OTHER_THREAD) {
            result = MRFROMLONG(WinDestroyWindow(sent->hwnd));
        } else {
            TraceMessage(sent->hwnd, sent->msg, sent->mp1, sent->mp2);
            result = proc(sent->hwnd, sent->msg, sent->mp1, sent->mp2);
            NoteSentHandled(sent->hwnd, sent->msg, sent->mp1);
        }
        lock.lock();
    }
    // Reached for a vanished window too, with a null result; otherwise the sender would wait for
    // ever in SendAcrossThreadsLocked.
    sent->result = result;
    sent->done = true;
    WakeThreadLocked(sent->sender);
    return true;
}

bool ThreadIdleLocked(const ThreadContext* thread) {
    if (!thread || !thread->waiting) return false;
    if (thread->queue) {
        const MessageQueue& q = *thread->queue;
        if (!q.posted.empty() || !q.sent.empty() || !q.input.empty()) return false;
    }
    // Unpainted windows count only when they show, in line with WindowToPaintLocked, which drops
    // the others. Running timers don't make a thread busy.
    for (HWND hwnd : AllWindowsLocked()) {
        Window* w = FindWindowLocked(hwnd);
        if (w->thread == thread && w->needsPaint && IsShowingLocked(w)) return false;
    }
    return true;
}

// The lock covers only the lookup, and the procedure is copied out before the call. A window that
// is gone or belongs to another thread yields null without a call.
MRESULT CallWindowProcUnlocked(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PFNWP proc = nullptr;
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->thread != &CurrentThread()) return nullptr;
        proc = w->proc;
    }
    TraceMessage(hwnd, msg, mp1, mp2);
    return proc(hwnd, msg, mp1, mp2);
}

// Sends a message to a window of another thread and waits for the answer,
// handling what is sent to this thread meanwhile.
MRESULT SendAcrossThreadsLocked(LayerLock& lock, Window* w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!w->thread || !w->queue || w->queue->destroyed) return nullptr;
    ThreadContext& me = CurrentThread();
    // Shared between both threads: the receiver pops it from the queue while the sender still
    // reads done and result from it.
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = w->hwnd;
    sent->msg = msg;
    sent->mp1 = mp1;
    sent->mp2 = mp2;
    sent->sender = &me;
    w->queue->sent.push_back(sent);
    WakeThreadLocked(w->queue->owner);
    while (!sent->done) {
        // Without this, two threads sending to each other at the same moment would each wait for
        // an answer that the other never gets round to giving.
        if (ProcessSentLocked(lock, me)) continue;
        WaitLocked(lock, me, Clock::time_point::max(), WaitFor::Answer);
    }
    return sent->result;
}

MRESULT DestroyFromOtherThreadLocked(LayerLock& lock, Window* w) {
    return SendAcrossThreadsLocked(lock, w, WM_DESTROY_FROM_OTHER_THREAD, nullptr, nullptr);
}

}  // namespace pm

using namespace pm;

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    return w && PostLocked(w->queue.get(), QMSG{hwnd, msg, mp1, mp2, NowMs(), {0, 0}});
}

// With hwnd 0 the message has no window procedure to go to: WinDispatchMsg ignores it, so the
// program's own loop must act on it.
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    return PostLocked(FindQueueLocked(hmq), QMSG{0, msg, mp1, mp2, NowMs(), {0, 0}});
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return nullptr;
    // On the window's own thread the procedure is called directly, ahead of anything still posted.
    if (w->thread == &CurrentThread()) {
        PFNWP proc = w->proc;
        lock.unlock();
        TraceMessage(hwnd, msg, mp1, mp2);
        return proc(hwnd, msg, mp1, mp2);
    }
    return SendAcrossThreadsLocked(lock, w, msg, mp1, mp2);
}

BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast) {
    CritSecGate();
    if (!pqmsg) return FALSE;
    LayerLock lock(LayerMutex());
    ThreadContext& me = CurrentThread();
    // A wrong or missing anchor block is answered with WM_QUIT as well as FALSE, so a loop that
    // tests either one ends.
    if (hab == 0 || me.hab != hab || !me.queue) {
        *pqmsg = QMSG{0, WM_QUIT, nullptr, nullptr, 0, {0, 0}};
        return FALSE;
    }
    FetchLocked(lock, me, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, true, true);
    me.messageTime = pqmsg->time;
    return pqmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fs) {
    CritSecGate();
    if (!pqmsg) return FALSE;
    LayerLock lock(LayerMutex());
    ThreadContext& me = CurrentThread();
    if (hab == 0 || me.hab != hab || !me.queue) return FALSE;
    // Without PM_REMOVE only posted messages are seen, and the time that WinQueryMsgTime reports
    // stays as it was.
    const bool remove = fs & PM_REMOVE;
    if (!FetchLocked(lock, me, pqmsg, hwndFilter, msgFilterFirst, msgFilterLast, remove, false)) return FALSE;
    if (remove) me.messageTime = pqmsg->time;
    return TRUE;
}

ULONG WinQueryMsgTime(HAB) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    return CurrentThread().messageTime;
}

MRESULT WinDispatchMsg(HAB, const QMSG* pqmsg) {
    CritSecGate();
    if (!pqmsg || !pqmsg->hwnd) return nullptr;
    NoteDispatched(*pqmsg);
    unsigned paintsBegun = 0;
    if (pqmsg->msg == WM_PAINT) {
        LayerLock lock(LayerMutex());
        if (Window* w = FindWindowLocked(pqmsg->hwnd)) paintsBegun = w->paintsBegun;
    }
    MRESULT result = CallWindowProcUnlocked(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
    if (pqmsg->msg == WM_PAINT) {
        // A window that did not paint is still taken as painted, so WM_PAINT
        // does not come back for ever. One that did began with WinBeginPaint,
        // and what was invalidated since (from another thread, say) is still
        // to be painted.
        LayerLock lock(LayerMutex());
        // Looked up afresh, since the procedure may have destroyed the window. If the count was 3
        // before and is 3 now, no painting began and the mark is cleared; at 4 the mark is left
        // alone.
        Window* w = FindWindowLocked(pqmsg->hwnd);
        if (w && w->paintsBegun == paintsBegun) w->needsPaint = false;
    }
    return result;
}

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    // An id of 0 is refused because 0 is the return value for failure.
    if (!w || !w->queue || idTimer == 0) return 0;
    auto& timers = w->queue->timers;
    // Starting a running timer again replaces it, so a window has one timer per id, with the
    // newest interval.
    std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = idTimer;
    timer.interval = std::chrono::milliseconds(dtTimeout);
    timer.due = Clock::now() + timer.interval;
    timers.push_back(timer);
    // The thread may be asleep until a later deadline, or with none; waking it makes FetchLocked
    // work out the next due time again.
    WakeThreadLocked(w->thread);
    return idTimer;
}

// Returns FALSE when no such timer was running.
BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
    CritSecGate();
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w || !w->queue) return FALSE;
    auto removed = std::erase_if(w->queue->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == idTimer; });
    return removed ? TRUE : FALSE;
}
