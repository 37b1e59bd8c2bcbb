// SPDX-License-Identifier: Apache-2.0
// The system font: a scalable font found through fontconfig, drawn antialiased.
#pragma once

#include "pm/gfx/surface.h"
#include "pm/pm.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pm::gfx {

// Text is the window system's 8-bit bytes, shown as UTF-8 (see gfx_utf8.h).
// Control characters have no glyph and take no room. Widths and positions are
// whole pixels; pairs are kerned where the font says so.
//
// Vertical positions: baselineY is the surface row just below the baseline,
// so the ink of "x" covers rows baselineY - x-height .. baselineY - 1 and a
// line of text covers baselineY - Ascender() .. baselineY + Descender() - 1.
class Font {
public:
    // 9 point at the display scale: DejaVu Sans, or fontconfig's sans-serif
    // where that is missing. Made at the first call, from any thread; throws
    // std::runtime_error when no usable font can be found.
    static Font& System();
    // The system's fixed-pitch font at the same size: DejaVu Sans Mono, or
    // fontconfig's monospace; the system font where neither can be had.
    static Font& FixedPitch();
    // Starts looking for the system font's file on a thread of its own, so
    // that the search goes on while the display opens; System() takes its
    // result, waiting for it if need be. The size is chosen only then, when
    // the display's scale is known.
    static void LookUpSystemFontAhead();
    // Drops a look-up started ahead, once its thread has ended: a display
    // that could not be opened needs no font, and no thread outlives it.
    static void DropSystemFontLookUp();

    // The font in the file at pixelSize pixels per em; throws
    // std::runtime_error when FreeType cannot open it.
    Font(const std::string& path, int faceIndex, double pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int Ascender() const { return ascender_; }                     // pixels above the baseline
    int Descender() const { return descender_; }                   // pixels below it, positive
    int MaxBaselineExt() const { return ascender_ + descender_; }  // line height
    int EmHeight() const { return emHeight_; }
    // The average advance of a-z and A-Z, which is what dialog layouts
    // measure with.
    int AverageCharWidth() const { return averageCharWidth_; }
    const std::string& FamilyName() const { return family_; }

    int TextWidth(std::string_view text) const;
    // Draws text from x with the baseline as above, touching only pixels
    // inside clip; returns the advance.
    int Draw(Surface& surface, const Rect& clip, int x, int baselineY, std::string_view text, Rgb colour) const;

    void FillFontMetrics(FONTMETRICS& metrics) const;

private:
    struct Glyph {
        unsigned index = 0;  // in the face, for kerning
        int advance = 0;
        int left = 0;  // bitmap offset from the pen
        int top = 0;   // bitmap rows above the baseline
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> coverage;  // width * height, rows top-down
    };
    struct PlacedGlyph {
        const Glyph* glyph;
        int x;  // pen position from the start of the text
    };
    struct FreeTypeFace;  // the FreeType handles, closed in order

    // The glyphs of text with their pen positions; the total advance in width.
    std::vector<PlacedGlyph> Layout(std::string_view text, int& width) const;
    const Glyph& CachedGlyph(char32_t code) const;  // needs mutex_ held
    // The kerning between two glyphs in pixels; needs mutex_ held.
    int Kerning(unsigned leftIndex, unsigned rightIndex) const;

    // Guards the FreeType face and the glyph cache; drawing threads hold it
    // only while laying out text. Cached glyphs are never removed, so the
    // pointers that Layout hands out stay valid while the font lives.
    mutable std::mutex mutex_;
    std::unique_ptr<FreeTypeFace> freetype_;
    mutable std::unordered_map<char32_t, Glyph> cache_;
    // Measuring is what long lists do for every item: the printable ASCII
    // glyphs and the kerning of their pairs are kept at hand. Under mutex_.
    static constexpr char32_t kQuickLimit = 0x80;
    static constexpr short kKerningUnknown = -32768;
    mutable std::vector<const Glyph*> quickGlyphs_;
    mutable std::vector<short> quickKerning_;

    std::string family_;
    std::string style_;
    int ascender_ = 0;
    int descender_ = 0;
    int emHeight_ = 0;
    int lineGap_ = 0;
    int averageCharWidth_ = 0;
    int maxCharInc_ = 0;
    int xHeight_ = 0;
    int lowerCaseAscent_ = 0;
    int lowerCaseDescent_ = 0;
};

}  // namespace pm::gfx
