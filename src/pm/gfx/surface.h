// SPDX-License-Identifier: Apache-2.0
// A software framebuffer that windows draw into and a display driver shows.
#pragma once

#include <cstdint>
#include <vector>

namespace pm::gfx {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// A rectangle of surface pixels: origin at the top left, y downwards,
// x..x+w-1 and y..y+h-1 inside.
struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool Empty() const { return w <= 0 || h <= 0; }
    int Right() const { return x + w; }   // first column outside
    int Bottom() const { return y + h; }  // first row outside
    bool Contains(int px, int py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }
    bool operator==(const Rect&) const = default;
};

// The part both rectangles cover; an empty rectangle when they do not meet.
Rect Intersect(const Rect& a, const Rect& b);

// Pixels of an image held elsewhere (an icon), 0xAARRGGBB, rows top-down,
// not premultiplied.
struct ImageView {
    const std::uint32_t* argb = nullptr;
    int width = 0;
    int height = 0;
};

// ARGB32 pixels (0xAARRGGBB), rows top-down. The surface is opaque: every
// drawing call leaves alpha at 0xFF and blending mixes colours only.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height, Rgb fill = 0xFFFFFF);

    // New size; the pixels that stay inside keep their place, new ones get fill.
    void Resize(int width, int height, Rgb fill = 0xFFFFFF);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rect Bounds() const { return {0, 0, width_, height_}; }

    // Pixel access for (x, y) inside the surface.
    std::uint32_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    Rgb PixelRgb(int x, int y) const { return Pixel(x, y) & 0xFFFFFF; }
    void SetPixel(int x, int y, Rgb colour) { pixels_[Index(x, y)] = Opaque(colour); }
    const std::uint32_t* Row(int y) const { return &pixels_[Index(0, y)]; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

    // Paints the part of r inside the surface.
    void Fill(const Rect& r, Rgb colour);
    // Mixes colour into one pixel by coverage (0 leaves it, 255 replaces it);
    // pixels outside the surface are ignored.
    void BlendPixel(int x, int y, Rgb colour, std::uint8_t coverage);
    // Copies the srcRect part of src with its top left at (dstX, dstY).
    void Blit(const Surface& src, const Rect& srcRect, int dstX, int dstY);
    // Draws an image scaled to dest, blended by its alpha, within clip.
    // Each target pixel takes the area average of the source pixels it covers.
    void BlitImage(const ImageView& image, const Rect& dest, const Rect& clip);

private:
    static std::uint32_t Opaque(Rgb colour) { return 0xFF000000u | (colour & 0xFFFFFFu); }
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace pm::gfx
