// SPDX-License-Identifier: Apache-2.0
// The framebuffer's pixel operations.
#include "pm/gfx/surface.h"

#include <algorithm>
#include <cmath>

namespace pm::gfx {

namespace {

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

}  // namespace

Rect Intersect(const Rect& a, const Rect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.Right(), b.Right());
    const int bottom = std::min(a.Bottom(), b.Bottom());
    // Rectangles that are apart or merely touch give a default Rect instead of one with a zero or
    // negative size.
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

Surface::Surface(int width, int height, Rgb fill) { Resize(width, height, fill); }

// The top left part common to both sizes is kept and the rest takes fill: going from 100 x 50 to
// 80 x 60 keeps 80 x 50 and fills the last ten rows. Negative sizes count as 0.
void Surface::Resize(int width, int height, Rgb fill) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Opaque(fill));
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    for (int y = 0; y < keepH; ++y) {
        const auto* from = &pixels_[Index(0, y)];
        std::copy(from, from + keepW, &pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)]);
    }
    // The members change only after the copy, which still reads the old pixels by the old size.
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

void Surface::Fill(const Rect& r, Rgb colour) {
    const Rect area = Intersect(r, Bounds());
    for (int y = area.y; y < area.Bottom(); ++y) {
        auto* row = &pixels_[Index(area.x, y)];
        std::fill(row, row + area.w, Opaque(colour));
    }
}

void Surface::BlendPixel(int x, int y, Rgb colour, std::uint8_t coverage) {
    if (coverage == 0 || !Bounds().Contains(x, y)) return;
    std::uint32_t& pixel = pixels_[Index(x, y)];
    // The formula below would give the same colour at 255; this skips the arithmetic for solid
    // pixels.
    if (coverage == 255) {
        pixel = Opaque(colour);
        return;
    }
    const int a = coverage;
    auto mix = [&](int shift) {
        // Adding 127 rounds to nearest: 200 over 100 at coverage 128 is (25600 + 12700 + 127) /
        // 255 = 150.
        const int value = (Channel(colour, shift) * a + Channel(pixel, shift) * (255 - a) + 127) / 255;
        return static_cast<std::uint32_t>(value) << shift;
    };
    pixel = 0xFF000000u | mix(16) | mix(8) | mix(0);
}

void Surface::Blit(const Surface& src, const Rect& srcRect, int dstX, int dstY) {
    // A target pixel (x, y) takes the source pixel (x + shiftX, y + shiftY).
    const int shiftX = srcRect.x - dstX;
    const int shiftY = srcRect.y - dstY;
    Rect to = Intersect({dstX, dstY, srcRect.w, srcRect.h}, Bounds());
    // The source's bounds, moved into target coordinates. Copying from source x 5 to target x 20
    // makes shiftX -15, so source column 0 lies at target column 15 and nothing left of it is
    // read.
    to = Intersect(to, {-shiftX, -shiftY, src.width_, src.height_});
    for (int y = to.y; y < to.Bottom(); ++y) {
        const auto* in = &src.pixels_[src.Index(to.x + shiftX, y + shiftY)];
        std::copy(in, in + to.w, &pixels_[Index(to.x, y)]);
    }
}

// Each target pixel takes the average of the source area it covers, weighted by overlap, so one
// loop serves for shrinking and enlarging.
void Surface::BlitImage(const ImageView& image, const Rect& dest, const Rect& clip) {
    if (image.argb == nullptr || image.width <= 0 || image.height <= 0 || dest.Empty()) return;
    const Rect area = Intersect(Intersect(dest, clip), Bounds());
    // Source pixels per target pixel: an image 32 wide gives 2 when drawn 16 wide and 0.5 when
    // drawn 64 wide.
    const double scaleX = static_cast<double>(image.width) / dest.w;
    const double scaleY = static_cast<double>(image.height) / dest.h;
    for (int y = area.y; y < area.Bottom(); ++y) {
        // Measured from dest rather than from the clipped area, so clipping hides parts of the
        // image without shifting or rescaling it.
        const double top = (y - dest.y) * scaleY;
        const double bottom = top + scaleY;
        for (int x = area.x; x < area.Right(); ++x) {
            const double left = (x - dest.x) * scaleX;
            const double right = left + scaleX;
            // Premultiplied sums, so that transparent pixels add no colour.
            double sumA = 0, sumR = 0, sumG = 0, sumB = 0, sumWeight = 0;
            // The test against the height matters when rounding carries bottom slightly past the
            // last source row.
            for (int sy = static_cast<int>(top); sy < image.height && sy < bottom; ++sy) {
                // The height shared with this source row: for a range of 1.5 to 3, row 1 weighs
                // 0.5 and row 2 weighs 1.
                const double wy = std::min<double>(bottom, sy + 1) - std::max<double>(top, sy);
                for (int sx = static_cast<int>(left); sx < image.width && sx < right; ++sx) {
                    const double weight = wy * (std::min<double>(right, sx + 1) - std::max<double>(left, sx));
                    const std::uint32_t p = image.argb[static_cast<std::size_t>(sy) * image.width + sx];
                    const double alpha = Channel(p, 24) / 255.0;
                    sumA += weight * alpha;
                    sumR += weight * alpha * Channel(p, 16);
                    sumG += weight * alpha * Channel(p, 8);
                    sumB += weight * alpha * Channel(p, 0);
                    sumWeight += weight;
                }
            }
            // With no source area or only transparent pixels the target stays as it is, and the
            // divisions below never see a zero sumWeight.
            if (sumWeight <= 0 || sumA <= 0) continue;
            const double alpha = sumA / sumWeight;
            const std::uint32_t under = pixels_[Index(x, y)];
            auto mix = [&](double premultiplied, int shift) {
                // The source sum already contains its alpha, so only the target is scaled: 200 at
                // alpha 0.5 over 100 gives 100 + 50 = 150.
                const double value = premultiplied / sumWeight + Channel(under, shift) * (1.0 - alpha);
                return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
            };
            pixels_[Index(x, y)] = 0xFF000000u | mix(sumR, 16) | mix(sumG, 8) | mix(sumB, 0);
        }
    }
}

}  // namespace pm::gfx
