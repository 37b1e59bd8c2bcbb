// SPDX-License-Identifier: Apache-2.0
// The test robot: acts on the program's windows as a user would, through the
// same input path the display drivers use, and reads what the user would see.
// Every call may be made from any thread; the program runs on its own.
#pragma once

#include "pm/pm.h"

#include <functional>
#include <string>
#include <vector>

namespace pm::robot {

inline constexpr int kDefaultTimeoutMs = 10000;

// Waits until `condition` holds; false when the time ran out.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kDefaultTimeoutMs);
// Waits until the program's main thread has handled everything queued for it
// and waits for more.
bool WaitIdle(int timeoutMs = kDefaultTimeoutMs);

// Shown top-level windows, bottom first.
std::vector<HWND> TopLevelWindows();
// Every window that exists, shown or not (object windows too), for proving
// that none is left behind.
int WindowCount();
// Waits for a shown top-level window with this title; 0 when none came.
HWND WaitForWindow(const std::string& title, int timeoutMs = kDefaultTimeoutMs);
// Waits until no shown top-level window has this title.
bool WaitForWindowGone(const std::string& title, int timeoutMs = kDefaultTimeoutMs);
// The titles of top-level windows in the order they were shown, for proving
// that a window never appeared.
std::vector<std::string> TitlesShown();
// The shown top-level window with this title, or 0.
HWND FindWindow(const std::string& title);
// The help viewer while it is shown (titled as its panel), or 0.
HWND HelpViewer();
HWND WaitForHelpViewer(int timeoutMs = kDefaultTimeoutMs);

// Keyboard. Type sends each byte of the UTF-8 text as a typed character (the
// blank as the space bar); Key sends one virtual key with KC_SHIFT, KC_CTRL or
// KC_ALT among `modifiers`. Both wait until the program is idle again.
void Type(const std::string& text);
void Key(USHORT virtualKey, USHORT modifiers = 0);
// A typed character with modifiers, such as Alt+F: Chord('f', KC_ALT).
void Chord(char character, USHORT modifiers);
// A typed character pressed at this message time (QMSG's, in milliseconds),
// for what depends on how fast the user types; the layer stamps every other
// input with the time it arrives.
void TypeAt(char character, ULONG time);

// Mouse, at the window's centre or at a point in its own coordinates.
void Click(HWND hwnd);
void ClickAt(HWND hwnd, LONG x, LONG y);
void DoubleClick(HWND hwnd);
void DoubleClickAt(HWND hwnd, LONG x, LONG y);
void Drag(HWND hwnd, LONG x1, LONG y1, LONG x2, LONG y2);
// The button pressed at the window's centre and held, then let go there.
void PressAndHold(HWND hwnd);
void LetGo(HWND hwnd);
// The pointer moves to the point with no button held (an open menu follows it).
void MoveTo(HWND hwnd, LONG x, LONG y);
void Wheel(HWND hwnd, SHORT steps);
// Drops a file from the desktop onto a top-level window.
void DropFile(HWND window, const std::string& path);
// Several files dropped at once, in this order.
void DropFiles(HWND window, const std::vector<std::string>& paths);

// Opens the menus along the way and clicks the item: `frame` is a frame window
// with a menu (FID_MENU). False when the item is not in the menu.
bool ClickMenuItem(HWND frame, USHORT id);
USHORT MenuItemAttributes(HWND frame, USHORT id);

// What the user reads.
std::string Text(HWND hwnd);
std::string ItemText(HWND dialog, USHORT id);
std::vector<std::string> ListItems(HWND listbox);
SHORT ListSelection(HWND listbox);
bool IsEnabled(HWND hwnd);
bool IsVisible(HWND hwnd);
HWND Focus();
int Beeps();
int ErrorBeeps();

// Message boxes.
HWND WaitForMessageBox(int timeoutMs = kDefaultTimeoutMs);
std::vector<HWND> MessageBoxes();
std::string MessageBoxText(HWND box);
std::string MessageBoxCaption(HWND box);
// Presses the box's button for this answer (MBID_YES, MBID_RETRY ...).
bool AnswerMessageBox(HWND box, USHORT mbid);
// Answers every message box at once with `mbid` without showing it; 0 stops.
void AnswerMessageBoxesWith(USHORT mbid);

// The messages the program's message loop handed to this window from now on
// (what was posted to it, and input), in order.
void RecordMessages(HWND hwnd);
std::vector<QMSG> MessagesRecorded();

// Saves the top-level window's picture as a PNG file.
bool SavePng(HWND hwnd, const std::string& path);
// Saves only the part of it that the window itself covers (a control).
bool SaveWindowPng(HWND hwnd, const std::string& path);

// Timing made to happen: once `hwnd` has handled a message `msg` with this
// mp1 sent by another thread, `action` runs on hwnd's thread before the
// sender gets its answer and goes on.
void AfterSentMessage(HWND hwnd, ULONG msg, MPARAM mp1, std::function<void()> action);

// Failures the program must cope with.
void FailNextWindowCreations(int count);
void FailNextWindowPositions(int count);
void FailHelpInstances(ULONG returnCode);

}  // namespace pm::robot
