// SPDX-License-Identifier: Apache-2.0
// What a presentation space draws with: the calls of painting in window
// coordinates, carried out on the top-level window's surface.
#pragma once

#include "pm/gfx/font.h"
#include "pm/gfx/surface.h"
#include "pm/pm.h"
#include "pm/theme.h"

#include <string_view>

namespace pm {

enum class ArrowDirection { Up, Down, Left, Right };

// Window coordinates are the platform's: origin at the window's lower left, y
// upwards; a RECTL covers xLeft..xRight-1 and yBottom..yTop-1. Nothing is
// ever drawn outside the window, the clip given at construction and the clip
// set since.
//
// Text positions name the baseline: the row at baselineY is the lowest row of
// a capital letter, descenders go below it. To centre one line in a rect,
// use CenteredBaseline: the line's height is the font's MaxBaselineExt()
// (ascender + descender), and its baseline lies descender rows above its
// bottom, so baseline = yBottom + (height - MaxBaselineExt() + 1) / 2 + Descender().
class Painter {
public:
    // (originX, originYTop): the window's top left corner in surface pixels;
    // width and height: its size; clip: where it may draw, in surface pixels.
    Painter(gfx::Surface& surface, int originX, int originYTop, int width, int height, const gfx::Rect& clip);

    LONG Width() const { return width_; }
    LONG Height() const { return height_; }

    // Narrows drawing to rect, within the clip of construction.
    void SetClip(const RECTL& rect);
    void ResetClip();

    void Fill(const RECTL& rect, gfx::Rgb colour);
    void FillColor(const RECTL& rect, COLOR colour);  // as WinFillRect paints

    // The font of Text, TextWidth, CenteredBaseline and TextInRect: the
    // system font unless a control draws in the one its presentation
    // parameter names. It must outlive the painter.
    void SetFont(const gfx::Font& font) { font_ = &font; }

    void Text(LONG x, LONG baselineY, std::string_view text, gfx::Rgb colour);
    LONG TextWidth(std::string_view text) const;
    LONG CenteredBaseline(const RECTL& rect) const;
    // Draws text aligned in rect by DT_LEFT/DT_CENTER/DT_RIGHT and
    // DT_TOP/DT_VCENTER/DT_BOTTOM, cut to rect. With DT_WORDBREAK the text
    // wraps at the rect's width (and at "\n"); else it is one line. Returns the
    // height of its lines, also where they overflow the rect.
    LONG TextInRect(const RECTL& rect, std::string_view text, ULONG dtFlags, gfx::Rgb colour);
    // Text with "~x" marks: the marked character is underlined, tildes vanish.
    void MnemonicText(LONG x, LONG baselineY, std::string_view label, gfx::Rgb colour);
    LONG MnemonicWidth(std::string_view label) const;

    // Edges inside rect. Raised: lit top and left, shaded bottom and right,
    // the outermost shade darker when thicker than one. Sunken: the other way
    // round, the innermost shade darker.
    void Bevel(const RECTL& rect, bool raised, int thickness);
    void Border(const RECTL& rect, gfx::Rgb colour, int thickness);
    // A dotted line just inside rect.
    void FocusRect(const RECTL& rect, gfx::Rgb colour = theme::kFocusDots);
    // From one point to the other, both included.
    void Line(LONG x1, LONG y1, LONG x2, LONG y2, gfx::Rgb colour);
    // An icon scaled to width x height with its lower left at (x, y).
    void Icon(LONG x, LONG y, LONG width, LONG height, const gfx::ImageView& icon);
    // A check mark fitted into the square centred in rect.
    void CheckMark(const RECTL& rect, gfx::Rgb colour);
    // A solid triangle pointing the given way, centred in rect.
    void Arrow(const RECTL& rect, ArrowDirection direction, gfx::Rgb colour);

    // The surface pixels of a window rectangle.
    gfx::Rect ToSurface(const RECTL& rect) const;

private:
    gfx::Rect SurfaceRect(long long xLeft, long long yBottom, long long xRight, long long yTop) const;
    int SurfaceX(LONG x) const;
    int SurfaceBaseline(LONG baselineY) const;  // the surface row below the baseline

    gfx::Surface& surface_;
    int originX_;
    int originYTop_;
    int width_;
    int height_;
    gfx::Rect baseClip_;
    gfx::Rect clip_;
    const gfx::Font* font_;
};

// The painter of a presentation space from WinBeginPaint or WinGetPS, valid
// until WinEndPaint or WinReleasePS; null for any other handle.
Painter* PainterFromPS(HPS hps);

}  // namespace pm
