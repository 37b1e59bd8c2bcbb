// SPDX-License-Identifier: Apache-2.0
// Ways to make the window system fail or answer by itself where the program
// must cope: used by the robot, read by the parts of the layer they affect.
#pragma once

#include "pm/pm.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pm {

// The next `count` WinCreateWindow calls (and so window creations of every kind) fail.
void FailNextWindowCreations(int count);
// The next `count` WinSetWindowPos calls fail.
void FailNextWindowPositions(int count);

// Unattended runs (a fuzzer): every WinMessageBox returns this answer at once
// without showing a box; 0 turns it off.
void SetUnattendedMessageBoxAnswer(USHORT mbid);
USHORT UnattendedMessageBoxAnswer();

// WinCreateHelpInstance leaves this return code (0: no failure injected).
void SetHelpInstanceFailure(ULONG returnCode);
ULONG HelpInstanceFailure();

// The next time the help manager would show a panel it reports this error
// code with HM_ERROR to its window instead (0: no failure injected).
void SetHelpDisplayFailure(ULONG errorCode);
ULONG TakeHelpDisplayFailure();

// The titles of top-level windows as each was first shown, in order; the
// layer records each when it shows a top-level window.
std::vector<std::string> ShownTitles();
void RecordShownTitle(const std::string& title);

// Records every message that WinDispatchMsg hands to this window from now
// on (posted messages and input), for message-sequence checks; 0 stops.
void RecordDispatchedMessages(HWND hwnd);
std::vector<QMSG> DispatchedMessages();
// Called by WinDispatchMsg.
void NoteDispatched(const QMSG& qmsg);

// Once, when this window has handled a message of this kind with this mp1
// sent from another thread, `action` runs on the window's thread before the
// sender gets its answer: a test makes something happen exactly there.
void RunAfterSentMessage(HWND hwnd, ULONG msg, MPARAM mp1, std::function<void()> action);
// Called by the layer, without its lock, after a sent message was handled.
void NoteSentHandled(HWND hwnd, ULONG msg, MPARAM mp1);

// The system profile's defaults file is this one (empty: none) instead of
// the one installed with the program; nullopt goes back to that.
void UseProfileDefaults(std::optional<std::string> path);

// Beeps rung so far (all, and WA_ERROR only).
int BeepCount();
int ErrorBeepCount();

}  // namespace pm
