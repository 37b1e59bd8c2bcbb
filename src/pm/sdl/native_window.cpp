// SPDX-License-Identifier: Apache-2.0
// Native windows: borderless, because the layer draws every frame's border
// and title bar into the framebuffer itself; a native frame around it would
// show the title twice.
#include "pm/sdl/native_window.h"

#include "pm/sdl/x11_properties.h"
#include "pm/theme.h"

#include <algorithm>
#include <cmath>

namespace pm::sdl {

namespace {

constexpr std::size_t kRememberedMoves = 32;

int AtLeastOne(double v) { return std::max(1, static_cast<int>(std::lround(v))); }

}  // namespace

std::unique_ptr<NativeWindow> NativeWindow::Create(const std::string& title, const LayerRect& rect, LONG screenHeight,
                                                   WindowRole role, SDL_Window* owner) {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI;
    if (role == WindowRole::Dialog) flags |= SDL_WINDOW_SKIP_TASKBAR;
    if (role == WindowRole::Popup) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    std::unique_ptr<NativeWindow> native(new NativeWindow);
    native->window_ =
        SDL_CreateWindow(title.c_str(), static_cast<int>(rect.x), static_cast<int>(screenHeight - (rect.y + rect.cy)),
                         AtLeastOne(rect.cx), AtLeastOne(rect.cy), flags);
    if (!native->window_) return nullptr;
    native->presenter_ = MakePresenter(native->window_);
    if (!native->presenter_) return nullptr;
    native->title_ = title;
    native->rect_ = rect;
    // Where the system scales windows, the window gets its size in its units.
    if (double ratio = native->PixelRatio(); ratio != 1.0) {
        SDL_SetWindowSize(native->window_, AtLeastOne(rect.cx / ratio), AtLeastOne(rect.cy / ratio));
    }
    if (role == WindowRole::Dialog) MarkAsDialog(native->window_, owner);
    SetGrowthColour(native->window_, theme::kDialogFace);
    return native;
}

NativeWindow::~NativeWindow() {
    presenter_.reset();  // a renderer goes before its window
    if (window_) SDL_DestroyWindow(window_);
}

double NativeWindow::PixelRatio() const { return presenter_->PixelRatio(); }

void NativeWindow::Show() {
    if (shown_) return;
    presenter_->BeforeMapping();
    SDL_ShowWindow(window_);
    presenter_->AfterMapping();
    SetGrowthColour(window_, theme::kDialogFace);  // the first frame's background is gone
    shown_ = true;
    Redraw();
}

void NativeWindow::Hide() {
    if (!shown_) return;
    SDL_HideWindow(window_);
    shown_ = false;
}

void NativeWindow::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title_.c_str());
}

void NativeWindow::SetIcon(int width, int height, const std::uint32_t* argb) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(argb), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);  // SDL keeps a copy
    SDL_FreeSurface(icon);
}

void NativeWindow::Place(const LayerRect& rect, LONG screenHeight) {
    if (rect == rect_) return;
    const double ratio = PixelRatio();
    if (rect.cx != rect_.cx || rect.cy != rect_.cy) {
        SDL_SetWindowSize(window_, AtLeastOne(rect.cx / ratio), AtLeastOne(rect.cy / ratio));
    }
    const SDL_Point position{static_cast<int>(rect.x), static_cast<int>(screenHeight - (rect.y + rect.cy))};
    SDL_SetWindowPosition(window_, position.x, position.y);
    requestedMoves_.push_back(position);
    // SDL reports no move that ends where the window already was, so some
    // requests are never confirmed: only the recent ones are kept.
    if (requestedMoves_.size() > kRememberedMoves) requestedMoves_.pop_front();
    rect_ = rect;
}

bool NativeWindow::ReportedMove(int left, int top, LONG screenHeight, LayerRect& rect) {
    if (left == rect_.x && top == screenHeight - (rect_.y + rect_.cy)) return true;
    for (auto it = requestedMoves_.begin(); it != requestedMoves_.end(); ++it) {
        if (it->x == left && it->y == top) {
            requestedMoves_.erase(requestedMoves_.begin(), it + 1);
            return true;
        }
    }
    rect_.x = left;
    rect_.y = screenHeight - top - rect_.cy;
    rect = rect_;
    return false;
}

void NativeWindow::Upload(const gfx::Surface& picture, const std::vector<gfx::Rect>& changed) {
    if (picture.Width() <= 0 || picture.Height() <= 0) return;
    presenter_->Take(picture, changed);
    if (shown_ && !presenter_->Present(false)) {
        // The window changed size under the copy: it takes all of it anew.
        presenter_->Take(picture, {});
        presenter_->Present(true);
    }
}

bool NativeWindow::Redraw() { return !shown_ || presenter_->Present(true); }

POINTL NativeWindow::ScreenPoint(int x, int y, LONG screenHeight) const {
    // The native window's own position, which SDL keeps in step with the
    // events it reports, so a point is where the pointer really was.
    int left = 0, top = 0;
    SDL_GetWindowPosition(window_, &left, &top);
    const double ratio = PixelRatio();
    const LONG pixelX = left + static_cast<LONG>(std::floor(x * ratio));
    const LONG pixelRow = top + static_cast<LONG>(std::floor(y * ratio));
    return POINTL{pixelX, screenHeight - 1 - pixelRow};
}

POINTL NativeWindow::PointerNow(LONG screenHeight) {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return POINTL{x, screenHeight - 1 - y};
}

}  // namespace pm::sdl
