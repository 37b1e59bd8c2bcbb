// SPDX-License-Identifier: Apache-2.0
// One native SDL window showing a top-level window's framebuffer.
#pragma once

#include "pm/gfx/surface.h"
#include "pm/pm.h"
#include "pm/sdl/presenter.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace pm::sdl {

// Where a window sits, in the layer's screen pixels (origin lower left).
struct LayerRect {
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const LayerRect&) const = default;
};

enum class WindowRole {
    Normal,  // a frame: in the task bar
    Dialog,  // a dialog or message box: above its owner, not in the task bar
    Popup,   // a menu's pull-down: no task-bar entry, no focus
};

class NativeWindow {
public:
    // Creates the window hidden; null when SDL cannot (its error tells why).
    // `screenHeight` turns the layer's lower-left origin into SDL's top left.
    static std::unique_ptr<NativeWindow> Create(const std::string& title, const LayerRect& rect, LONG screenHeight,
                                                WindowRole role, SDL_Window* owner);
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    Uint32 Id() const { return SDL_GetWindowID(window_); }
    SDL_Window* Sdl() const { return window_; }

    void Show();
    void Hide();
    bool Shown() const { return shown_; }
    void SetTitle(const std::string& title);
    // The icon the task bar and window switcher show; the pixels
    // (0xAARRGGBB, rows from the top) are copied.
    void SetIcon(int width, int height, const std::uint32_t* argb);
    void Minimize() { SDL_MinimizeWindow(window_); }
    void Restore() { SDL_RestoreWindow(window_); }
    bool Minimized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
    bool HasKeyboard() const { return SDL_GetKeyboardFocus() == window_; }
    void TakeKeyboard() { SDL_SetWindowInputFocus(window_); }
    // Moves and sizes the native window to where the layer has it.
    void Place(const LayerRect& rect, LONG screenHeight);
    const LayerRect& Rect() const { return rect_; }
    // A move that SDL reports (at SDL's top-left position): true when it is
    // one this window asked for, false when the window manager moved it, in
    // which case the window now stands at `rect`.
    bool ReportedMove(int left, int top, LONG screenHeight, LayerRect& rect);

    // Takes the changed areas of the picture and shows them.
    void Upload(const gfx::Surface& picture, const std::vector<gfx::Rect>& changed);
    // Shows the last picture again (after the window was uncovered); false
    // when the window lost it and must be given the whole picture again.
    bool Redraw();
    // How the picture reaches the screen: "surface" or "renderer".
    const char* PresentedBy() const { return presenter_->Kind(); }

    // A point of an SDL event in this window, in the layer's screen pixels.
    POINTL ScreenPoint(int x, int y, LONG screenHeight) const;
    // Where the pointer is now, in the layer's screen pixels.
    static POINTL PointerNow(LONG screenHeight);

private:
    NativeWindow() = default;
    // Device pixels per SDL window unit: 2 where the system scales windows.
    double PixelRatio() const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    LayerRect rect_;
    // Positions asked for whose moves SDL has not reported yet, oldest first.
    std::deque<SDL_Point> requestedMoves_;
    std::string title_;
    bool shown_ = false;
};

}  // namespace pm::sdl
