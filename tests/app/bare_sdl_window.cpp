// SPDX-License-Identifier: Apache-2.0
// The least an SDL2 program does to show a window, for the start-up
// benchmark to measure Vantrel beside: a window of the given size, shown,
// cleared to one colour and presented, through a renderer or through the
// window's own surface; then it waits to be ended.
//   bare_sdl_window renderer|surface WIDTH HEIGHT
#include <SDL.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const bool surface = std::strcmp(argv[1], "surface") == 0;
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    if (surface) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS);
    if (!window) return 1;
    if (surface) {
        SDL_Surface* picture = SDL_GetWindowSurface(window);
        if (!picture) return 1;
        SDL_FillRect(picture, nullptr, SDL_MapRGB(picture->format, 0x30, 0x60, 0x90));
        SDL_UpdateWindowSurface(window);
    } else {
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) return 1;
        SDL_SetRenderDrawColor(renderer, 0x30, 0x60, 0x90, 0xFF);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
    }
    SDL_Quit();
    return 0;
}
