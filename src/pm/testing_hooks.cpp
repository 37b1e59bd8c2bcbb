// SPDX-License-Identifier: Apache-2.0
// Failure and answer settings for unattended and test runs.
#include "pm/testing_hooks.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace pm {

namespace {
// Holds the settings and records that test code shares with the window layer: setters store a
// value for the layer to read back, and recorders append to lists that are handed out as copies
// under shownMutex. Each simple setting is an atomic of its own, so it needs no lock. The one-shot
// action is armed by RunAfterSentMessage and used up by NoteSentHandled.
std::atomic<USHORT> unattendedAnswer{0};
std::atomic<ULONG> helpFailure{0};
std::atomic<ULONG> helpDisplayFailure{0};
std::mutex shownMutex;
std::atomic<HWND> recorded{0};
std::vector<QMSG> dispatched;  // under shownMutex
std::vector<std::string> shownTitles;

struct AfterSent {
    HWND hwnd = 0;
    ULONG msg = 0;
    MPARAM mp1 = nullptr;
    std::function<void()> action;
};
std::mutex afterSentMutex;
AfterSent afterSent;  // under afterSentMutex
std::atomic<bool> afterSentArmed{false};
}  // namespace

void SetUnattendedMessageBoxAnswer(USHORT mbid) { unattendedAnswer = mbid; }
USHORT UnattendedMessageBoxAnswer() { return unattendedAnswer; }
void SetHelpInstanceFailure(ULONG returnCode) { helpFailure = returnCode; }
ULONG HelpInstanceFailure() { return helpFailure; }
void SetHelpDisplayFailure(ULONG errorCode) { helpDisplayFailure = errorCode; }
// The exchange reads and clears in one step, so a failure set once is taken once, even by two
// threads at the same time.
ULONG TakeHelpDisplayFailure() { return helpDisplayFailure.exchange(0); }

void RecordShownTitle(const std::string& title) {
    std::lock_guard lock(shownMutex);
    shownTitles.push_back(title);
}

void RecordDispatchedMessages(HWND hwnd) {
    std::lock_guard lock(shownMutex);
    // A stop with 0 clears the list too, so DispatchedMessages must be read before that.
    dispatched.clear();
    recorded = hwnd;
}

std::vector<QMSG> DispatchedMessages() {
    std::lock_guard lock(shownMutex);
    return dispatched;
}

void NoteDispatched(const QMSG& qmsg) {
    // Tested before locking, so messages of other windows cost no lock. Without the zero test, a
    // message for no window would match the 0 that means recording is off.
    if (qmsg.hwnd == 0 || qmsg.hwnd != recorded) return;
    std::lock_guard lock(shownMutex);
    dispatched.push_back(qmsg);
}

void RunAfterSentMessage(HWND hwnd, ULONG msg, MPARAM mp1, std::function<void()> action) {
    std::lock_guard lock(afterSentMutex);
    afterSent = {hwnd, msg, mp1, std::move(action)};
    afterSentArmed = true;
}

void NoteSentHandled(HWND hwnd, ULONG msg, MPARAM mp1) {
    if (!afterSentArmed) return;
    std::function<void()> action;
    {
        std::lock_guard lock(afterSentMutex);
        if (afterSent.hwnd != hwnd || afterSent.msg != msg || afterSent.mp1 != mp1) return;
        // Taken out and disarmed under the lock but run after it is released, so the action can
        // arm another one without deadlock and a nested message of the same kind does not run it
        // twice.
        action = std::move(afterSent.action);
        afterSent = {};
        afterSentArmed = false;
    }
    if (action) action();
}

std::vector<std::string> ShownTitles() {
    std::lock_guard lock(shownMutex);
    return shownTitles;
}

}  // namespace pm
