// SPDX-License-Identifier: Apache-2.0
// How a native window puts its framebuffer on the screen. The window's own
// surface, which X11 fills through shared memory, needs no GPU renderer and
// sends only the areas that changed; an SDL renderer serves where that
// surface cannot be had (Wayland) or the system scales windows. The choice
// is made for each window when it is created.
#pragma once

#include "pm/gfx/surface.h"

#include <SDL.h>

#include <memory>
#include <vector>

namespace pm::sdl {

class Presenter {
public:
    virtual ~Presenter() = default;

    // Takes the changed areas of the picture (all of it when the window's
    // own copy has another size) into what the window shows.
    virtual void Take(const gfx::Surface& picture, const std::vector<gfx::Rect>& changed) = 0;
    // Puts the areas taken since the last call on the screen; `whole` puts
    // all of it there (the window was uncovered or just shown). False when
    // the window's copy was lost (the window changed size) and the picture
    // must be taken again, whole.
    virtual bool Present(bool whole) = 0;
    // Device pixels per SDL window unit.
    virtual double PixelRatio() const = 0;
    // Called just before the window is mapped: where the video system
    // allows, the window's first frame on the screen is then the picture
    // taken so far, not an empty window.
    virtual void BeforeMapping() {}
    virtual void AfterMapping() {}
    // "surface" or "renderer", for the tests and the benchmark.
    virtual const char* Kind() const = 0;
};

// The window surface where it can be had and the window is not scaled,
// else a renderer; VANTREL_SDL_PRESENT=renderer or =surface asks for one
// (a surface that cannot be had still falls back to the renderer). Null
// when neither can be made.
std::unique_ptr<Presenter> MakePresenter(SDL_Window* window);

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window);
std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window);

}  // namespace pm::sdl
