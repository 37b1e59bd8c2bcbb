// SPDX-License-Identifier: Apache-2.0
// The picture through the window's own surface: SDL keeps it in memory that
// X11 shares with the server, so showing a changed area is one copy into it
// and one request, with no GPU renderer behind it.
#include "pm/sdl/presenter.h"
#include "pm/sdl/x11_first_frame.h"
#include "pm/theme.h"

#include <cstring>

namespace pm::sdl {

namespace {

class SurfacePresenter final : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    bool Open() { return SDL_GetWindowSurface(window_) != nullptr; }

    void Take(const gfx::Surface& picture, const std::vector<gfx::Rect>& changed) override {
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return;
        const bool fresh = target != target_ || target->w != targetWidth_ || target->h != targetHeight_ ||
                           picture.Width() != pictureWidth_ || picture.Height() != pictureHeight_;
        target_ = target;
        targetWidth_ = target->w;
        targetHeight_ = target->h;
        pictureWidth_ = picture.Width();
        pictureHeight_ = picture.Height();
        if (fresh) {
            FillBeyond(picture);
            Copy(picture, picture.Bounds());
            whole_ = true;
            areas_.clear();
            return;
        }
        for (const gfx::Rect& area : changed) {
            Copy(picture, area);
            if (!whole_) areas_.push_back(ToSdl(area));
        }
    }

    bool Present(bool whole) override {
        if (!target_) return true;
        int result = 0;
        if (whole || whole_) {
            result = SDL_UpdateWindowSurface(window_);
        } else if (!areas_.empty()) {
            result = SDL_UpdateWindowSurfaceRects(window_, areas_.data(), static_cast<int>(areas_.size()));
        }
        whole_ = false;
        areas_.clear();
        if (result == 0) return true;
        target_ = nullptr;  // resized: the next picture is copied whole
        return false;
    }

    double PixelRatio() const override { return 1.0; }

    void BeforeMapping() override {
        if (target_) ShowBeforeMapping(window_, target_);
    }
    void AfterMapping() override { ForgetFirstFrame(window_); }

    const char* Kind() const override { return "surface"; }

private:
    static SDL_Rect ToSdl(const gfx::Rect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

    // Where the window is larger than the picture (a moment during a
    // resize), the colour that windows start with.
    void FillBeyond(const gfx::Surface& picture) {
        const gfx::Rgb face = theme::kDialogFace;
        const Uint32 colour = SDL_MapRGB(target_->format, (face >> 16) & 0xFF, (face >> 8) & 0xFF, face & 0xFF);
        if (target_->w > picture.Width()) {
            SDL_Rect right{picture.Width(), 0, target_->w - picture.Width(), target_->h};
            SDL_FillRect(target_, &right, colour);
        }
        if (target_->h > picture.Height()) {
            SDL_Rect below{0, picture.Height(), target_->w, target_->h - picture.Height()};
            SDL_FillRect(target_, &below, colour);
        }
    }

    void Copy(const gfx::Surface& picture, const gfx::Rect& area) {
        const gfx::Rect r = gfx::Intersect(gfx::Intersect(area, picture.Bounds()), {0, 0, target_->w, target_->h});
        if (r.Empty()) return;
        const std::uint32_t* from = picture.Row(r.y) + r.x;
        const int fromPitch = picture.Width() * 4;
        auto* to = static_cast<std::uint8_t*>(target_->pixels) + static_cast<std::ptrdiff_t>(r.y) * target_->pitch +
                   static_cast<std::ptrdiff_t>(r.x) * target_->format->BytesPerPixel;
        const Uint32 format = target_->format->format;
        // The framebuffer's 0xAARRGGBB words are what a 24-bit X visual
        // shows: rows are copied as they are.
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
            for (int row = 0; row < r.h; ++row) {
                std::memcpy(to + static_cast<std::ptrdiff_t>(row) * target_->pitch, from + row * picture.Width(),
                            static_cast<std::size_t>(r.w) * 4);
            }
        } else {
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, from, fromPitch, format, to, target_->pitch);
        }
    }

    SDL_Window* window_;
    SDL_Surface* target_ = nullptr;  // SDL's, valid until the window changes size
    int targetWidth_ = 0, targetHeight_ = 0;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    bool whole_ = false;           // all of the picture waits to be shown
    std::vector<SDL_Rect> areas_;  // else these parts of it
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
    auto presenter = std::make_unique<SurfacePresenter>(window);
    if (!presenter->Open()) return nullptr;
    return presenter;
}

}  // namespace pm::sdl
