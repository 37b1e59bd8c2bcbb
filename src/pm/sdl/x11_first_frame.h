// SPDX-License-Identifier: Apache-2.0
// The first frame of a window on X11: a window is mapped showing its
// background, and the program's picture follows a moment later. Made the
// background for the mapping, the picture is the first frame.
#pragma once

struct SDL_Window;
struct SDL_Surface;

namespace pm::sdl {

// Makes the picture the (unmapped) window's background; nothing where the
// video system is not X11 or the picture's pixels are not the window's.
void ShowBeforeMapping(SDL_Window* window, const SDL_Surface* picture);
// Back to no background once the window is mapped, so that the server
// paints nothing of its own when the window is uncovered or resized.
void ForgetFirstFrame(SDL_Window* window);

}  // namespace pm::sdl
