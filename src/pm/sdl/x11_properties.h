// SPDX-License-Identifier: Apache-2.0
// What SDL leaves out on X11: marking a window as a dialog of its owner, and
// the bell. On other video systems these do nothing.
#pragma once

struct SDL_Window;
struct _XDisplay;

namespace pm::sdl {

// Xlib's Display and Window, named without its header and its macros.
struct X11Window {
    _XDisplay* display = nullptr;
    unsigned long window = 0;
};

// The X connection and window behind an SDL window; a null display when the
// video system is not X11.
X11Window X11Of(SDL_Window* sdlWindow);

// SDL asks for a borderless window with the Motif window-manager hint, but
// where that hint's atom does not exist yet (no window manager has made
// it) it marks the window transient for the root window instead, which
// makes every window look like a dialog. Call before the first window.
void PrepareBorderlessWindows();

// SDL wakes the thread that waits for events by sending an X event to one of
// its windows, from whichever thread pushed an event; the waiting thread may
// have stopped waiting and closed that window meanwhile, and the BadWindow
// that comes back would end the process in Xlib's default error handler.
// Lets exactly that error pass; every other goes to the handler before. Call
// before SDL starts: SDL puts back the handler it found when it ends, and
// the answer to a late wake-up may come only as it closes its connections.
void PassOverWakeUpsOfClosedWindows();

// When the connection to the X server breaks, Xlib's own handler ends the
// process with exit(): the exit-time destructors then run while other
// threads still use what they destroy, and some of them call X again on the
// dead connection, where they wait or spin for good. Instead the process
// ends at once with a line on standard error and exit status 3. Call before
// SDL starts and again once it has, as SDL may put in handlers of its own.
void EndProcessWhenTheDisplayIsLost();

// True when a window manager runs on the X display (one that can iconify
// windows and hands the keyboard focus on); true on other video systems.
bool WindowManagerRuns();

// Gives the (still unmapped) window the dialog window type and makes it
// transient for `owner` when there is one, so a window manager keeps it above
// its owner.
void MarkAsDialog(SDL_Window* window, SDL_Window* owner);

// Where the window grows, the X server fills the new part with this colour
// (0xRRGGBB) until the picture arrives, instead of leaving it black.
void SetGrowthColour(SDL_Window* window, unsigned long rgb);

// Rings the display's bell.
void RingBell(SDL_Window* anyWindow);

}  // namespace pm::sdl
