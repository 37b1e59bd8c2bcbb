// SPDX-License-Identifier: Apache-2.0
// Choosing how a native window shows its picture.
#include "pm/sdl/presenter.h"

#include <cstdlib>
#include <cstring>

namespace pm::sdl {

namespace {

bool Asked(const char* kind) {
    const char* wanted = std::getenv("VANTREL_SDL_PRESENT");
    return wanted && std::strcmp(wanted, kind) == 0;
}

// True where one window unit is one pixel; the window surface is sized in
// units, so a scaled window would show its picture blurred.
bool Unscaled(SDL_Window* window) {
    int width = 0, height = 0, pixelWidth = 0, pixelHeight = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    return width == pixelWidth && height == pixelHeight;
}

}  // namespace

std::unique_ptr<Presenter> MakePresenter(SDL_Window* window) {
    if (!Asked("renderer") && (Asked("surface") || Unscaled(window))) {
        if (auto surface = MakeSurfacePresenter(window)) return surface;
    }
    return MakeRendererPresenter(window);
}

}  // namespace pm::sdl
