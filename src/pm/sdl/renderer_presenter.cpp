// SPDX-License-Identifier: Apache-2.0
// The picture through an SDL renderer: a streaming texture that takes the
// changed areas, drawn whole at each present. For the video systems that
// give no window surface, and windows that the system scales.
#include "pm/sdl/presenter.h"
#include "pm/theme.h"

namespace pm::sdl {

namespace {

class RendererPresenter final : public Presenter {
public:
    explicit RendererPresenter(SDL_Window* window) : window_(window) {}
    ~RendererPresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    bool Open() {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        return renderer_ != nullptr;
    }

    void Take(const gfx::Surface& picture, const std::vector<gfx::Rect>& changed) override {
        if (picture.Width() <= 0 || picture.Height() <= 0) return;
        if (!texture_ || textureWidth_ != picture.Width() || textureHeight_ != picture.Height()) {
            if (texture_) SDL_DestroyTexture(texture_);
            // The framebuffer's 0xAARRGGBB words are SDL's ARGB8888.
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         picture.Width(), picture.Height());
            if (!texture_) return;
            textureWidth_ = picture.Width();
            textureHeight_ = picture.Height();
            SDL_UpdateTexture(texture_, nullptr, picture.Pixels().data(), picture.Width() * 4);
            return;
        }
        for (const gfx::Rect& area : changed) {
            const gfx::Rect r = gfx::Intersect(area, picture.Bounds());
            if (r.Empty()) continue;
            const SDL_Rect part{r.x, r.y, r.w, r.h};
            SDL_UpdateTexture(texture_, &part, picture.Row(r.y) + r.x, picture.Width() * 4);
        }
    }

    bool Present(bool) override {
        // Where no picture is yet, the colour that windows start with.
        const gfx::Rgb face = theme::kDialogFace;
        SDL_SetRenderDrawColor(renderer_, (face >> 16) & 0xFF, (face >> 8) & 0xFF, face & 0xFF, 0xFF);
        SDL_RenderClear(renderer_);
        if (texture_) {
            // One framebuffer pixel on one device pixel: never stretched.
            SDL_Rect whole{0, 0, textureWidth_, textureHeight_};
            SDL_RenderCopy(renderer_, texture_, nullptr, &whole);
        }
        SDL_RenderPresent(renderer_);
        return true;
    }

    double PixelRatio() const override {
        int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        if (SDL_GetRendererOutputSize(renderer_, &pixelWidth, &pixelHeight) != 0 || windowWidth <= 0) return 1.0;
        return static_cast<double>(pixelWidth) / windowWidth;
    }

    const char* Kind() const override { return "renderer"; }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window) {
    auto presenter = std::make_unique<RendererPresenter>(window);
    if (!presenter->Open()) return nullptr;
    return presenter;
}

}  // namespace pm::sdl
