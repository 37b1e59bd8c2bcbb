// What SDL leaves out on X11: marking a window as a dialog of its owner, and
// the bell. On other video systems these do nothing.
#pragma once

struct SDL_Window;

namespace pm::sdl {

// Gives the (still unmapped) window the dialog window type and makes it
// transient for `owner` when there is one, so a window manager keeps it above
// its owner.
void MarkAsDialog(SDL_Window* window, SDL_Window* owner);

// Rings the display's bell.
void RingBell(SDL_Window* anyWindow);

}  // namespace pm::sdl
