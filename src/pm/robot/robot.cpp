// SPDX-License-Identifier: Apache-2.0
// The robot: injects input where the drivers do and reads the windows' state.
#include "pm/robot/robot.h"

#include "pm/core.h"
#include "pm/driver.h"
#include "pm/gfx/png.h"
#include "pm/help/viewer.h"
#include "pm/testing_hooks.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace pm::robot {

namespace {

using Clock = std::chrono::steady_clock;

// Plays the user for a program that runs on its own threads: it builds input events, hands them to
// the layer, and reads windows back through messages, queries and the layer's window records. Most
// actions map window coordinates to the screen, deliver their events and then call WaitIdle, so
// the next read sees their effect. Waiting rests on LayerSettling, whose count and condition
// change whenever a thread goes idle. Functions named Locked are called with LayerMutex held,
// while conditions and window messages run without it, because they may need other threads to
// proceed.
void Deliver(InputEvent event) { DeliverInput(event); }

// Sends the press and its release as a pair that differs only in KC_KEYUP. A time of 0 leaves the
// stamping to the layer; TypeAt is the one caller that passes its own.
void KeyEvent(USHORT flags, USHORT character, USHORT virtualKey, ULONG time = 0) {
    InputEvent down;
    down.kind = InputEvent::Kind::Char;
    down.flags = flags;
    down.character = character;
    down.virtualKey = virtualKey;
    down.time = time;
    Deliver(down);
    InputEvent up = down;
    up.flags = flags | KC_KEYUP;
    Deliver(up);
}

POINTL ScreenPoint(HWND hwnd, LONG x, LONG y) {
    POINTL p{x, y};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

void Mouse(InputEvent::Kind kind, POINTL p, SHORT wheel = 0) {
    InputEvent event;
    event.kind = kind;
    event.x = p.x;
    event.y = p.y;
    event.wheel = wheel;
    Deliver(event);
}

// The result is relative to the window's own lower left corner, so it still has to go through
// ScreenPoint. A window of 80 by 25 gives (40, 12), as the division drops the half.
POINTL Centre(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    return POINTL{(r.xRight - r.xLeft) / 2, (r.yTop - r.yBottom) / 2};
}

// Finds the menu that holds `id`, searching submenus; the chain of menus from
// the bar down to it goes into `path` with the id that opens each next menu.
bool FindMenuPath(HWND menu, USHORT id, std::vector<std::pair<HWND, USHORT>>& path) {
    SHORT count = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr)));
    for (SHORT i = 0; i < count; ++i) {
        USHORT itemId = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), nullptr));
        // The step is added before the search goes deeper and taken off again if that fails, so a
        // failed search leaves the path as it was. For an item in a first-level submenu the path
        // ends as {bar, id that opens the submenu}, {submenu, id}.
        path.emplace_back(menu, itemId);
        // Compared before looking for a submenu, so the id of an entry that opens a submenu finds
        // that entry itself. The search goes depth first, and the first match in menu order wins.
        if (itemId == id) return true;
        MENUITEM item{};
        if (WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(itemId, FALSE), MPFROMP(&item)) && item.hwndSubMenu &&
            FindMenuPath(item.hwndSubMenu, id, path)) {
            return true;
        }
        path.pop_back();
    }
    return false;
}

}  // namespace

// How long a wait for a condition goes at most without looking again: what it
// waits for may happen outside the window system (a file that a print
// command writes, a flag that a worker sets), where no thread settles.
constexpr auto kLongestUnseen = std::chrono::milliseconds(10);

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The count is read before the condition is asked. If a thread settles while the condition
        // runs, the count no longer equals this value and the wait below is skipped; reading it
        // afterwards would lose that change.
        std::uint64_t seen = 0;
        {
            LayerLock lock(LayerMutex());
            seen = LayerSettling().count;
        }
        // The condition may call into the window system, so it is asked
        // without the lock; a thread that settles meanwhile changes the count.
        if (condition()) return true;
        const auto now = Clock::now();
        // The time is checked only after the condition has failed, so even a timeout of 0 asks it
        // once.
        if (now > deadline) return false;
        // With 4 ms left the wait ends at the deadline, with 500 ms left after 10 ms, and then the
        // condition is asked again.
        const auto until = std::min(deadline, now + kLongestUnseen);
        LayerLock lock(LayerMutex());
        while (LayerSettling().count == seen && Clock::now() < until) lock.WaitUntil(LayerSettling().changed, until);
    }
}

namespace {

// Waits until the thread that `which` picks waits for messages with nothing
// queued or to paint. The layer tells whenever a thread starts to wait, so
// each look comes when something settled. A thread that is gone counts as
// idle.
bool WaitUntilThreadIdle(ThreadContext* (*which)(HWND), HWND hwnd, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    LayerLock lock(LayerMutex());
    for (;;) {
        // Looked up anew in each round, since the window or its thread may have gone while the
        // lock was released for the wait.
        ThreadContext* thread = which(hwnd);
        if (!thread || ThreadIdleLocked(thread)) return true;
        if (Clock::now() >= deadline) return false;
        lock.WaitUntil(LayerSettling().changed, deadline);
    }
}

// The window is ignored; the parameter is there only to fit the signature that WaitUntilThreadIdle
// takes.
ThreadContext* MainThreadLocked(HWND) { return DriverThreadLocked(); }

ThreadContext* OwnerThreadLocked(HWND hwnd) {
    Window* w = FindWindowLocked(hwnd);
    return w ? w->thread : nullptr;
}

// The thread of a window, such as a message box that a worker opened.
bool WaitIdleOf(HWND hwnd, int timeoutMs) { return WaitUntilThreadIdle(OwnerThreadLocked, hwnd, timeoutMs); }

}  // namespace

bool WaitIdle(int timeoutMs) { return WaitUntilThreadIdle(MainThreadLocked, 0, timeoutMs); }

std::vector<HWND> TopLevelWindows() {
    LayerLock lock(LayerMutex());
    std::vector<HWND> shown;
    // The whole list is gathered under one lock and so shows a single moment, but a window in it
    // may be gone by the time the caller uses the handle.
    for (HWND hwnd : TopLevelOrderLocked()) {
        Window* w = FindWindowLocked(hwnd);
        if (w && !w->destroying && IsShowingLocked(w)) shown.push_back(hwnd);
    }
    return shown;
}

int WindowCount() {
    LayerLock lock(LayerMutex());
    int count = 0;
    for (HWND hwnd : AllWindowsLocked()) {
        Window* w = FindWindowLocked(hwnd);
        // Adds 1 for a window that is not being destroyed, hidden ones included, and 0 otherwise.
        count += w && !w->destroying;
    }
    return count;
}

std::vector<std::string> TitlesShown() { return ShownTitles(); }

// The list runs from the bottom up, so of several windows with the same title the lowest is
// returned.
HWND FindWindow(const std::string& title) {
    for (HWND hwnd : TopLevelWindows()) {
        if (Text(hwnd) == title) return hwnd;
    }
    return 0;
}

HWND HelpViewer() {
    for (HWND hwnd : TopLevelWindows()) {
        HWND client = WinWindowFromID(hwnd, FID_CLIENT);
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(client);
        // The viewer is known by the class of its client window, because its title changes with
        // the panel. The handle returned is that of the top-level window, not of the client.
        if (w && w->className == kHelpViewerClass) return hwnd;
    }
    return 0;
}

HWND WaitForHelpViewer(int timeoutMs) {
    HWND found = 0;
    WaitUntil([&] { return (found = HelpViewer()) != 0; }, timeoutMs);
    if (found) WaitIdle(timeoutMs);
    return found;
}

HWND WaitForWindow(const std::string& title, int timeoutMs) {
    HWND found = 0;
    WaitUntil([&] { return (found = FindWindow(title)) != 0; }, timeoutMs);
    // The window can be found while the main thread is still setting it up, so this lets that work
    // finish. The handle is returned even if the thread does not become idle in time.
    if (found) WaitIdle(timeoutMs);
    return found;
}

bool WaitForWindowGone(const std::string& title, int timeoutMs) {
    // A hidden window counts as gone too, since FindWindow looks only at shown ones.
    return WaitUntil([&] { return FindWindow(title) == 0; }, timeoutMs);
}

void Type(const std::string& text) {
    // Read as unsigned so that bytes above 0x7F keep their value when widened: "é" goes in as 0xC3
    // and then 0xA9. The bytes follow each other without a wait; only the end of the text waits
    // for idle.
    for (unsigned char c : text) {
        if (c == ' ') {
            KeyEvent(KC_CHAR | KC_VIRTUALKEY, ' ', VK_SPACE);
        } else {
            KeyEvent(KC_CHAR, c, 0);
        }
    }
    WaitIdle();
}

void Key(USHORT virtualKey, USHORT modifiers) {
    USHORT character = 0;
    // The modifiers travel as flags on this key alone; no press of Shift, Ctrl or Alt itself is
    // delivered.
    USHORT flags = KC_VIRTUALKEY | modifiers;
    if (virtualKey == VK_SPACE) {
        character = ' ';
        flags |= KC_CHAR;
    }
    KeyEvent(flags, character, virtualKey);
    WaitIdle();
}

void Chord(char character, USHORT modifiers) {
    KeyEvent(static_cast<USHORT>(KC_CHAR | modifiers), static_cast<unsigned char>(character), 0);
    WaitIdle();
}

void TypeAt(char character, ULONG time) {
    KeyEvent(KC_CHAR, static_cast<unsigned char>(character), 0, time);
    WaitIdle();
}

void Click(HWND hwnd) {
    POINTL c = Centre(hwnd);
    ClickAt(hwnd, c.x, c.y);
}

void ClickAt(HWND hwnd, LONG x, LONG y) {
    // Mapped once, before the press, so the release lands on the same screen point even if the
    // press moves or closes the window.
    POINTL p = ScreenPoint(hwnd, x, y);
    Mouse(InputEvent::Kind::ButtonDown, p);
    Mouse(InputEvent::Kind::ButtonUp, p);
    WaitIdle();
}

void PressAndHold(HWND hwnd) {
    POINTL c = Centre(hwnd);
    Mouse(InputEvent::Kind::ButtonDown, ScreenPoint(hwnd, c.x, c.y));
    WaitIdle();
}

void LetGo(HWND hwnd) {
    // The centre is worked out again here, so if the window moved or changed size since
    // PressAndHold, the release goes to its present centre.
    POINTL c = Centre(hwnd);
    Mouse(InputEvent::Kind::ButtonUp, ScreenPoint(hwnd, c.x, c.y));
    WaitIdle();
}

void DoubleClick(HWND hwnd) {
    POINTL c = Centre(hwnd);
    DoubleClickAt(hwnd, c.x, c.y);
}

void DoubleClickAt(HWND hwnd, LONG x, LONG y) {
    POINTL p = ScreenPoint(hwnd, x, y);
    Mouse(InputEvent::Kind::ButtonDown, p);
    Mouse(InputEvent::Kind::ButtonUp, p);
    // The second press arrives as DoubleClick in place of ButtonDown, and it needs a release of
    // its own.
    Mouse(InputEvent::Kind::DoubleClick, p);
    Mouse(InputEvent::Kind::ButtonUp, p);
    WaitIdle();
}

void Drag(HWND hwnd, LONG x1, LONG y1, LONG x2, LONG y2) {
    // The points are where the window was when the drag began: the program may
    // already move the window for the first move while the later ones go in.
    POINTL from = ScreenPoint(hwnd, x1, y1);
    POINTL middle = ScreenPoint(hwnd, (x1 + x2) / 2, (y1 + y2) / 2);
    POINTL to = ScreenPoint(hwnd, x2, y2);
    Mouse(InputEvent::Kind::ButtonDown, from);
    Mouse(InputEvent::Kind::MouseMove, middle);
    Mouse(InputEvent::Kind::MouseMove, to);
    Mouse(InputEvent::Kind::ButtonUp, to);
    WaitIdle();
}

void MoveTo(HWND hwnd, LONG x, LONG y) {
    Mouse(InputEvent::Kind::MouseMove, ScreenPoint(hwnd, x, y));
    WaitIdle();
}

void Wheel(HWND hwnd, SHORT steps) {
    POINTL c = Centre(hwnd);
    Mouse(InputEvent::Kind::Wheel, ScreenPoint(hwnd, c.x, c.y), steps);
    WaitIdle();
}

void DropFile(HWND window, const std::string& path) { DropFiles(window, {path}); }

void DropFiles(HWND window, const std::vector<std::string>& paths) {
    InputEvent drop;
    drop.kind = InputEvent::Kind::DropFile;
    drop.dropWindow = window;
    drop.paths = paths;
    Deliver(drop);
    WaitIdle();
}

bool ClickMenuItem(HWND frame, USHORT id) {
    HWND bar = WinWindowFromID(frame, FID_MENU);
    std::vector<std::pair<HWND, USHORT>> path;
    // The whole path is found before the first click, so an unknown id opens no menu.
    if (!bar || !FindMenuPath(bar, id, path)) return false;
    for (const auto& step : path) {
        HWND menu = step.first;
        USHORT itemId = step.second;
        RECTL r{};
        if (!WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(itemId, FALSE), MPFROMP(&r))) return false;
        // The click of the previous step opens this menu on the program's side, so it may not be
        // visible yet. Giving up here can leave the menus before it open.
        if (!WaitUntil([&] { return IsVisible(menu); }, 2000)) return false;
        // Unlike in Centre, the rectangle lies somewhere inside the menu, so the edges are added:
        // 20 and 40 give 30.
        ClickAt(menu, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2);
    }
    return true;
}

USHORT MenuItemAttributes(HWND frame, USHORT id) {
    HWND bar = WinWindowFromID(frame, FID_MENU);
    // TRUE makes the bar search its submenus as well, and the mask 0xFFFF asks for all attribute
    // bits.
    return SHORT1FROMMR(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(0xFFFF)));
}

std::string Text(HWND hwnd) {
    LONG length = WinQueryWindowTextLength(hwnd);
    // The extra byte holds the terminator. The text may change between the two calls, so the
    // string is cut to the number of characters the second one reports.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    LONG n = WinQueryWindowText(hwnd, length + 1, text.data());
    text.resize(static_cast<size_t>(n));
    return text;
}

std::string ItemText(HWND dialog, USHORT id) { return Text(WinWindowFromID(dialog, id)); }

std::vector<std::string> ListItems(HWND listbox) {
    std::vector<std::string> items;
    SHORT count = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(listbox, LM_QUERYITEMCOUNT, nullptr, nullptr)));
    for (SHORT i = 0; i < count; ++i) {
        // Held as a signed SHORT, a reply of 0xFFFF reads as -1, which the check below depends on.
        SHORT length =
            static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(listbox, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), nullptr)));
        // The program took items out meanwhile: the list is as long as it is now.
        if (length < 0) break;
        std::string text(static_cast<size_t>(length) + 1, '\0');
        WinSendMsg(listbox, LM_QUERYITEMTEXT, MPFROM2SHORT(i, static_cast<USHORT>(length + 1)), MPFROMP(text.data()));
        text.resize(static_cast<size_t>(length));
        items.push_back(text);
    }
    return items;
}

SHORT ListSelection(HWND listbox) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(listbox, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
}

bool IsEnabled(HWND hwnd) { return WinIsWindowEnabled(hwnd); }
bool IsVisible(HWND hwnd) { return WinIsWindowVisible(hwnd); }
HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }
int Beeps() { return BeepCount(); }
int ErrorBeeps() { return ErrorBeepCount(); }

std::vector<HWND> MessageBoxes() {
    std::vector<HWND> boxes;
    LayerLock lock(LayerMutex());
    for (HWND hwnd : TopLevelOrderLocked()) {
        Window* w = FindWindowLocked(hwnd);
        if (w && w->messageBox && !w->destroying && IsShowingLocked(w)) boxes.push_back(hwnd);
    }
    return boxes;
}

HWND WaitForMessageBox(int timeoutMs) {
    HWND box = 0;
    WaitUntil(
        [&] {
            auto boxes = MessageBoxes();
            // The order is bottom first, so the last box is the topmost one.
            box = boxes.empty() ? 0 : boxes.back();
            return box != 0;
        },
        timeoutMs);
    // As the user sees it: shown, with its focus set and painted.
    if (box) WaitIdleOf(box, timeoutMs);
    return box;
}

std::string MessageBoxText(HWND box) { return ItemText(box, kMessageBoxTextId); }
std::string MessageBoxCaption(HWND box) { return Text(box); }

bool AnswerMessageBox(HWND box, USHORT mbid) {
    // A message box's buttons have the MBID values as their window ids, so a box without that
    // answer yields no button.
    HWND button = WinWindowFromID(box, mbid);
    if (!button) return false;
    WaitIdle();
    Click(button);
    return true;
}

void AnswerMessageBoxesWith(USHORT mbid) { SetUnattendedMessageBoxAnswer(mbid); }

void RecordMessages(HWND hwnd) { RecordDispatchedMessages(hwnd); }

void AfterSentMessage(HWND hwnd, ULONG msg, MPARAM mp1, std::function<void()> action) {
    RunAfterSentMessage(hwnd, msg, mp1, std::move(action));
}
std::vector<QMSG> MessagesRecorded() { return DispatchedMessages(); }

bool SavePng(HWND hwnd, const std::string& path) {
    WaitIdle();
    // Shared ownership keeps the picture alive after the layer lock is released, so the file is
    // written without holding up the layer, even if the window is destroyed meanwhile.
    std::shared_ptr<Framebuffer> framebuffer;
    {
        LayerLock lock(LayerMutex());
        Window* top = TopLevelLocked(FindWindowLocked(hwnd));
        if (!top || !top->surface) return false;
        framebuffer = top->surface;
    }
    std::lock_guard lock(framebuffer->mutex);
    return gfx::WritePng(framebuffer->surface, path, framebuffer->surface.Bounds());
}

bool SaveWindowPng(HWND hwnd, const std::string& path) {
    WaitIdle();
    std::shared_ptr<Framebuffer> framebuffer;
    gfx::Rect region{};
    {
        LayerLock lock(LayerMutex());
        Window* w = FindWindowLocked(hwnd);
        Window* top = TopLevelLocked(w);
        if (!w || !top || !top->surface) return false;
        framebuffer = top->surface;
        // The surface's rows run from the top of the top-level window down.
        POINTL origin = ScreenOriginLocked(w);
        POINTL topOrigin = ScreenOriginLocked(top);
        // Window coordinates count up from the bottom and rows down from the top. In a top-level
        // window 300 high, a control 20 high that starts 50 above its bottom begins at row 300 -
        // 50 - 20 = 230.
        region = gfx::Rect{static_cast<int>(origin.x - topOrigin.x),
                           static_cast<int>(top->cy - (origin.y - topOrigin.y) - w->cy), static_cast<int>(w->cx),
                           static_cast<int>(w->cy)};
    }
    std::lock_guard lock(framebuffer->mutex);
    return gfx::WritePng(framebuffer->surface, path, region);
}

// The pm:: is needed: without it the name would find this function and call itself without end.
void FailNextWindowCreations(int count) { pm::FailNextWindowCreations(count); }
void FailNextWindowPositions(int count) { pm::FailNextWindowPositions(count); }
void FailHelpInstances(ULONG returnCode) { SetHelpInstanceFailure(returnCode); }

}  // namespace pm::robot
