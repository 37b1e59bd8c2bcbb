// SPDX-License-Identifier: Apache-2.0
// Painting in window coordinates onto the top-level window's surface.
#include "pm/painter.h"

#include "pm/gfx/font.h"
#include "pm/gfx/polygon.h"
#include "pm/gfx/scale.h"
#include "pm/gfx/text_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace pm {

namespace {

// Window coordinates may be any LONG; surface pixels, and the widths between
// them, stay well inside int.
int ClampToSurface(long long value) { return static_cast<int>(std::clamp(value, -(1LL << 29), 1LL << 29)); }

}  // namespace

// Cuts the given clip to the window and to the surface once, so that drawing needs to intersect
// with clip_ alone, which never reaches beyond baseClip_. Members are initialised in the order of
// their declaration: width_ and height_ must come before baseClip_, and baseClip_ before clip_.
Painter::Painter(gfx::Surface& surface, int originX, int originYTop, int width, int height, const gfx::Rect& clip)
    : surface_(surface),
      originX_(originX),
      originYTop_(originYTop),
      width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      baseClip_(gfx::Intersect(gfx::Intersect(clip, {originX, originYTop, width_, height_}), surface.Bounds())),
      clip_(baseClip_),
      font_(&gfx::Font::System()) {}

gfx::Rect Painter::ToSurface(const RECTL& rect) const {
    return SurfaceRect(rect.xLeft, rect.yBottom, rect.xRight, rect.yTop);
}

// Flips y, since surface rows count downwards from the window's top. With originYTop_ 10 and
// height_ 100, yBottom 0 and yTop 20 give top 90 and bottom 110, thus rows 90 to 109. An empty or
// inverted rectangle gives an empty one. The arithmetic is in long long because callers may pass
// any LONG, or one more.
gfx::Rect Painter::SurfaceRect(long long xLeft, long long yBottom, long long xRight, long long yTop) const {
    const long long left = originX_ + xLeft;
    const long long right = originX_ + xRight;
    const long long top = originYTop_ + height_ - yTop;
    const long long bottom = originYTop_ + height_ - yBottom;
    if (right <= left || bottom <= top) return {};
    // Each edge is clamped before the subtraction, so the size is at most 2^30 and fits an int.
    return {ClampToSurface(left), ClampToSurface(top), ClampToSurface(right) - ClampToSurface(left),
            ClampToSurface(bottom) - ClampToSurface(top)};
}

int Painter::SurfaceX(LONG x) const { return ClampToSurface(static_cast<long long>(originX_) + x); }

// With originYTop_ 0 and height_ 100, baselineY 0 gives 100, although the pixels of window row 0
// lie in surface row 99. Line subtracts the extra 1 because it needs the pixel's own row.
int Painter::SurfaceBaseline(LONG baselineY) const {
    return ClampToSurface(static_cast<long long>(originYTop_) + height_ - baselineY);
}

// Starts from baseClip_, not from clip_: a second call replaces the first instead of narrowing it
// further.
void Painter::SetClip(const RECTL& rect) { clip_ = gfx::Intersect(baseClip_, ToSurface(rect)); }

void Painter::ResetClip() { clip_ = baseClip_; }

void Painter::Fill(const RECTL& rect, gfx::Rgb colour) {
    surface_.Fill(gfx::Intersect(ToSurface(rect), clip_), colour);
}

void Painter::FillColor(const RECTL& rect, COLOR colour) { Fill(rect, theme::ColorToRgb(colour)); }

void Painter::Text(LONG x, LONG baselineY, std::string_view text, gfx::Rgb colour) {
    font_->Draw(surface_, clip_, SurfaceX(x), SurfaceBaseline(baselineY), text, colour);
}

LONG Painter::TextWidth(std::string_view text) const { return font_->TextWidth(text); }

// For a rect of height 20 from yBottom 0, with MaxBaselineExt() 15 and Descender() 3: (20 - 15 +
// 1) / 2 + 3 = 6. The line fills rows 3 to 17, with three rows free below and two above.
LONG Painter::CenteredBaseline(const RECTL& rect) const {
    const gfx::Font& font = *font_;
    // An odd pixel left over goes below the line: the ascender already holds
    // the leading above the capitals, so the text looks centred.
    return rect.yBottom + (rect.yTop - rect.yBottom - font.MaxBaselineExt() + 1) / 2 + font.Descender();
}

// Breaks the text into lines first, because vertical alignment needs their total height, then
// draws them downwards from the top one.
LONG Painter::TextInRect(const RECTL& rect, std::string_view text, ULONG dtFlags, gfx::Rgb colour) {
    const gfx::Font& font = *font_;
    const LONG width = rect.xRight - rect.xLeft;
    const LONG height = rect.yTop - rect.yBottom;
    std::vector<std::string> lines;
    if (dtFlags & DT_WORDBREAK) {
        // An inverted rect has a negative width, which is passed on as 0.
        lines = gfx::WrapText(text, std::max<LONG>(width, 0));
    } else if (!text.empty()) {
        // Empty text adds no line here, so nothing is drawn and the height returned is 0.
        lines.emplace_back(text);
    }
    const LONG lineHeight = font.MaxBaselineExt();
    const LONG used = static_cast<LONG>(lines.size()) * lineHeight;

    LONG top = rect.yTop;  // just above the first line
    if (dtFlags & DT_VCENTER) {
        // Centring wins when DT_BOTTOM is set as well. Lines taller than the rect stick out at
        // both ends: height 20 and used 30 put top 5 above yTop.
        top = rect.yTop - (height - used) / 2;
    } else if (dtFlags & DT_BOTTOM) {
        // When the lines are too tall, the first ones are cut off and the last stays visible.
        top = rect.yBottom + used;
    }
    // Text draws through clip_, so the clip is narrowed for the loop and put back afterwards.
    // SetClip would not do: it would drop a narrower clip the caller had set.
    const gfx::Rect outerClip = clip_;
    clip_ = gfx::Intersect(clip_, ToSurface(rect));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LONG lineWidth = font.TextWidth(lines[i]);
        LONG x = rect.xLeft;
        if (dtFlags & DT_CENTER) {
            x = rect.xLeft + (width - lineWidth) / 2;
        } else if (dtFlags & DT_RIGHT) {
            x = rect.xRight - lineWidth;
        }
        // With top 20, an ascender of 12 and a line height of 15, the baselines are 8, then -7.
        Text(x, top - static_cast<LONG>(i) * lineHeight - font.Ascender(), lines[i], colour);
    }
    clip_ = outerClip;
    return used;
}

void Painter::MnemonicText(LONG x, LONG baselineY, std::string_view label, gfx::Rgb colour) {
    const gfx::MnemonicLabel parsed = gfx::ParseMnemonic(label);
    Text(x, baselineY, parsed.text, colour);
    // An empty mark range means there is nothing to underline.
    if (parsed.markEnd == parsed.markBegin) return;
    const std::string_view text = parsed.text;
    // The mark's offsets count within parsed.text, not within the label, so the prefixes are
    // measured there.
    const LONG left = x + TextWidth(text.substr(0, parsed.markBegin));
    const LONG right = x + TextWidth(text.substr(0, parsed.markEnd));
    // The underline sits in the descender rows with a row's gap under the
    // baseline.
    const LONG gap = gfx::Scaled(1);
    const LONG thickness = gfx::Scaled(1);
    // For baselineY 10 with gap and thickness 1, this fills row 8 and leaves row 9 free.
    Fill({left, baselineY - gap - thickness, right, baselineY - gap}, colour);
}

LONG Painter::MnemonicWidth(std::string_view label) const { return TextWidth(gfx::ParseMnemonic(label).text); }

// Draws one-pixel rings from the outside in.
void Painter::Bevel(const RECTL& rect, bool raised, int thickness) {
    for (int ring = 0; ring < thickness; ++ring) {
        const gfx::Rect r = ToSurface({rect.xLeft + ring, rect.yBottom + ring, rect.xRight - ring, rect.yTop - ring});
        // Stops once the rings have used up the rect: a 3 x 3 one has room for two.
        if (r.Empty()) break;
        const bool thick = thickness > 1;
        gfx::Rgb topLeft = theme::kLightEdge;
        gfx::Rgb bottomRight = thick && ring == 0 ? theme::kDarkEdge : theme::kShadowEdge;
        if (!raised) {
            topLeft = thick && ring == thickness - 1 ? theme::kDarkEdge : theme::kShadowEdge;
            bottomRight = theme::kLightEdge;
        }
        // The light and shade strips never overlap: the top right and bottom left corners belong
        // to the top and left strips, as the other two start one pixel further in.
        surface_.Fill(gfx::Intersect({r.x, r.y, r.w, 1}, clip_), topLeft);
        surface_.Fill(gfx::Intersect({r.x, r.y, 1, r.h}, clip_), topLeft);
        surface_.Fill(gfx::Intersect({r.x + 1, r.Bottom() - 1, r.w - 1, 1}, clip_), bottomRight);
        surface_.Fill(gfx::Intersect({r.Right() - 1, r.y + 1, 1, r.h - 1}, clip_), bottomRight);
    }
}

void Painter::Border(const RECTL& rect, gfx::Rgb colour, int thickness) {
    const gfx::Rect r = ToSurface(rect);
    // Limits the bands to the rect: thickness 5 in an 8 x 3 rect becomes 3 and fills it. An empty
    // rect gives 0 and draws nothing.
    const int t = std::min({thickness, r.w, r.h});
    if (t <= 0) return;
    for (const gfx::Rect& band : {gfx::Rect{r.x, r.y, r.w, t}, gfx::Rect{r.x, r.Bottom() - t, r.w, t},
                                  gfx::Rect{r.x, r.y, t, r.h}, gfx::Rect{r.Right() - t, r.y, t, r.h}}) {
        surface_.Fill(gfx::Intersect(band, clip_), colour);
    }
}

void Painter::FocusRect(const RECTL& rect, gfx::Rgb colour) {
    const gfx::Rect r = ToSurface(rect);
    // The side edges leave out the corner pixels, which the top and bottom edges cover.
    const gfx::Rect edges[] = {{r.x, r.y, r.w, 1},
                               {r.x, r.Bottom() - 1, r.w, 1},
                               {r.x, r.y + 1, 1, r.h - 2},
                               {r.Right() - 1, r.y + 1, 1, r.h - 2}};
    for (const gfx::Rect& edge : edges) {
        const gfx::Rect visible = gfx::Intersect(edge, clip_);
        for (int y = visible.y; y < visible.Bottom(); ++y) {
            for (int x = visible.x; x < visible.Right(); ++x) {
                // Every other pixel, counted from the window's corner, so that
                // the dots stay put when the rectangle is drawn again in part.
                if (((x - originX_) + (y - originYTop_)) % 2 == 0) surface_.SetPixel(x, y, colour);
            }
        }
    }
}

void Painter::Line(LONG x1, LONG y1, LONG x2, LONG y2, gfx::Rgb colour) {
    if (x1 == x2 || y1 == y2) {
        // The 1 is added because a rectangle leaves out its right and top edge: (2,7) to (6,7)
        // covers x 2 to 6. It is added in long long, as the largest LONG plus 1 would overflow.
        const gfx::Rect r = SurfaceRect(std::min(x1, x2), std::min(y1, y2), std::max<long long>(x1, x2) + 1,
                                        std::max<long long>(y1, y2) + 1);
        surface_.Fill(gfx::Intersect(r, clip_), colour);
        return;
    }
    // Bresenham, in window coordinates.
    long long x = x1, y = y1;
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    // dy is kept negative, so error balances the two directions. From (0,0) to (3,1), dx is 3, dy
    // -1 and error starts at 2; the pixels are (0,0), (1,0), (2,1) and (3,1).
    long long error = dx + dy;
    while (true) {
        const int sx = ClampToSurface(originX_ + x);
        const int sy = ClampToSurface(originYTop_ + height_ - 1 - y);
        if (clip_.Contains(sx, sy)) surface_.SetPixel(sx, sy, colour);
        // Tested after plotting, so that the end point is drawn too.
        if (x == x2 && y == y2) break;
        // Taken once for both tests: the first changes error, and the second must still judge the
        // old value. Both may pass, which makes a diagonal step.
        const long long twice = 2 * error;
        if (twice >= dy) error += dy, x += stepX;
        if (twice <= dx) error += dx, y += stepY;
    }
}

void Painter::Icon(LONG x, LONG y, LONG width, LONG height, const gfx::ImageView& icon) {
    // The target goes in uncut, with the clip beside it, since cutting the target would change the
    // scale.
    surface_.BlitImage(icon, ToSurface({x, y, x + width, y + height}), clip_);
}

void Painter::CheckMark(const RECTL& rect, gfx::Rgb colour) {
    const gfx::Rect r = ToSurface(rect);
    // The shorter side sets the size: in a 20 x 12 rect the square has side 12 and starts 4 pixels
    // from the left.
    const float side = static_cast<float>(std::min(r.w, r.h));
    const float left = r.x + (r.w - side) / 2;
    const float top = r.y + (r.h - side) / 2;
    // A stroke of even width: down from the upper left to the tip at the
    // bottom, then up to the upper right, in a unit square, y downwards.
    constexpr std::array<gfx::PointF, 6> shape{
        {{0.10f, 0.50f}, {0.40f, 0.80f}, {0.92f, 0.28f}, {0.80f, 0.16f}, {0.40f, 0.56f}, {0.22f, 0.38f}}};
    std::array<gfx::PointF, 6> points{};
    for (std::size_t i = 0; i < shape.size(); ++i) points[i] = {left + shape[i].x * side, top + shape[i].y * side};
    gfx::FillPolygon(surface_, clip_, points, colour);
}

void Painter::Arrow(const RECTL& rect, ArrowDirection direction, gfx::Rgb colour) {
    const gfx::Rect r = ToSurface(rect);
    // Whole-pixel rows with 45 degree sides look sharp at small sizes.
    const int depth = std::max(1, std::min(r.w, r.h) / 3);
    // The widest row for the depth: a 15 x 15 rect gives depth 5 and base 9. Being odd, it leaves
    // a single pixel for the tip, centred on the base.
    const int base = 2 * depth - 1;
    const bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
    const int left = r.x + (r.w - (vertical ? base : depth)) / 2;
    const int top = r.y + (r.h - (vertical ? depth : base)) / 2;
    for (int i = 0; i < depth; ++i) {
        // Row or column i from the tip has 2i+1 pixels.
        const bool fromTip = direction == ArrowDirection::Up || direction == ArrowDirection::Left;
        // Up and Left have their tip in the first row or column, Down and Right in the last. With
        // depth 3, Up has spans of 1, 3 and 5 pixels, Down of 5, 3 and 1.
        const int half = fromTip ? i : depth - 1 - i;
        const gfx::Rect span = vertical ? gfx::Rect{left + depth - 1 - half, top + i, 2 * half + 1, 1}
                                        : gfx::Rect{left + i, top + depth - 1 - half, 1, 2 * half + 1};
        surface_.Fill(gfx::Intersect(span, clip_), colour);
    }
}

}  // namespace pm
