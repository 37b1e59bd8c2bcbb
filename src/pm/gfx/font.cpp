// SPDX-License-Identifier: Apache-2.0
// The system font through fontconfig and FreeType, with a glyph cache.
#include "pm/gfx/font.h"

#include "pm/gfx/scale.h"
#include "pm/gfx/utf8.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <cstring>
#include <future>
#include <mutex>
#include <stdexcept>

namespace pm::gfx {

namespace {

// The system font's size: 9 point, at 96 DPI before scaling.
constexpr double kPointSize = 9.0;
// A point is 1/72 inch, so 9 points make 12 pixels at 96 DPI, and 18 at a display scale of 1.5.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// FreeType counts in 64ths of a pixel. Adding 32 before the shift rounds to the nearest pixel: 100
// becomes 132 >> 6 = 2, and -100 becomes -68 >> 6 = -2, as the shift rounds down.
int Pixels(FT_Pos value26_6) { return static_cast<int>((value26_6 + 32) >> 6); }

// Layout and TextWidth both skip these codes, which keeps the drawn and the measured width of a
// text equal.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

template <std::size_t N>
void CopyName(CHAR (&field)[N], const std::string& name) {
    // One byte is held back for the terminator: a 40-byte name in a 32-byte field keeps its first
    // 31.
    const std::size_t length = std::min(name.size(), N - 1);
    std::memcpy(field, name.data(), length);
    field[length] = '\0';
}

// A font file that fontconfig offers for the system font.
struct FontFile {
    std::string path;
    int index = 0;
};

// The files fontconfig offers for these families in turn, each scalable (and
// with fixed pitch when asked). Reading fontconfig's configuration and
// caches is most of the work.
std::vector<FontFile> LookUpFontFiles(std::initializer_list<const char*> families, bool fixedPitch) {
    std::vector<FontFile> files;
    // A configuration of this call's own, destroyed on return, so results have to be copied out of
    // it before then.
    std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
    if (!config) return files;
    for (const char* family : families) {
        std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
        if (fixedPitch) FcPatternAddInteger(pattern.get(), FC_SPACING, FC_MONO);
        // FcFontMatch expects the configuration's rules and then the defaults to have been applied
        // to the pattern, in this order.
        FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
        FcDefaultSubstitute(pattern.get());
        FcResult result = FcResultNoMatch;
        // This yields the closest font even where the family is not installed, so an entry may be
        // a substitute, and two families may give the same file.
        std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(FcFontMatch(config.get(), pattern.get(), &result),
                                                                      &FcPatternDestroy);
        FcChar8* file = nullptr;
        int index = 0;
        if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
        // The file name belongs to the match pattern; the std::string copy made here outlives it.
        files.push_back({reinterpret_cast<const char*>(file), index});
    }
    return files;
}

// DejaVu Sans, then whatever fontconfig calls sans-serif.
std::vector<FontFile> LookUpSystemFontFiles() { return LookUpFontFiles({"DejaVu Sans", "sans-serif"}, false); }

// The look-up, started ahead of the first use or at it; `mutex` guards `files`.
struct SystemFontLookUp {
    std::mutex mutex;
    // Invalid before the first look-up and after a drop, which SystemFontFiles takes as the sign
    // to start a new one.
    std::shared_future<std::vector<FontFile>> files;
};

SystemFontLookUp& LookUp() {
    static SystemFontLookUp lookUp;
    return lookUp;
}

// Only the caller that finds no look-up decides how it runs: after LookUpSystemFontAhead, the
// deferred request from OpenSystemFont just shares the result already under way. Callers get a
// copy of the future, so they wait for it without holding the mutex.
std::shared_future<std::vector<FontFile>> SystemFontFiles(std::launch how) {
    SystemFontLookUp& lookUp = LookUp();
    std::lock_guard lock(lookUp.mutex);
    if (!lookUp.files.valid()) lookUp.files = std::async(how, LookUpSystemFontFiles).share();
    return lookUp.files;
}

std::unique_ptr<Font> OpenSystemFont() {
    // Asking for the display scale fixes it for the process, so SetDisplayScale returns false from
    // here on.
    const double pixelSize = kPointSize * kPixelsPerPoint * DisplayScale();
    for (const FontFile& file : SystemFontFiles(std::launch::deferred).get()) {
        try {
            return std::make_unique<Font>(file.path, file.index, pixelSize);
        } catch (const std::runtime_error&) {
            // Try the next family.
        }
    }
    throw std::runtime_error("no usable font: fontconfig offers no scalable sans-serif font");
}

}  // namespace

// Owns both handles, so copies are forbidden: two owners would close them twice. Either may still
// be null when Font's constructor throws part way, and the destructor closes just what was opened.
struct Font::FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    FreeTypeFace() = default;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    ~FreeTypeFace() {
        // The face goes first, because closing the library destroys its faces too and would leave
        // this handle dangling.
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

void Font::LookUpSystemFontAhead() { SystemFontFiles(std::launch::async); }

void Font::DropSystemFontLookUp() {
    // Declared outside the inner block so that it is destroyed after the lock is released; waiting
    // under the lock would hold up other callers of SystemFontFiles.
    std::shared_future<std::vector<FontFile>> dropped;
    {
        SystemFontLookUp& lookUp = LookUp();
        std::lock_guard lock(lookUp.mutex);
        dropped = std::move(lookUp.files);
    }
    // The last reference to an asynchronous look-up waits for its thread as
    // it goes, outside the lock.
}

Font& Font::System() {
    // If OpenSystemFont throws, the static stays uninitialised and the next call tries again.
    static const std::unique_ptr<Font> font = OpenSystemFont();
    return *font;
}

Font& Font::FixedPitch() {
    // The search runs once, on the calling thread and apart from the shared system font look-up.
    // An empty pointer is a kept result too: later calls go straight to System() without searching
    // again.
    static const std::unique_ptr<Font> font = [] {
        const double pixelSize = kPointSize * kPixelsPerPoint * DisplayScale();
        for (const FontFile& file : LookUpFontFiles({"DejaVu Sans Mono", "monospace"}, true)) {
            try {
                return std::make_unique<Font>(file.path, file.index, pixelSize);
            } catch (const std::runtime_error&) {
                // Try the next family.
            }
        }
        return std::unique_ptr<Font>();
    }();
    return font ? *font : System();
}

// The steps build on each other: library, face, size, then the metrics that depend on the size. A
// throw at any of them still closes the handles, as freetype_ is already a complete member.
Font::Font(const std::string& path, int faceIndex, double pixelSize) : freetype_(std::make_unique<FreeTypeFace>()) {
    if (FT_Init_FreeType(&freetype_->library) != 0) throw std::runtime_error("FreeType cannot start");
    if (FT_New_Face(freetype_->library, path.c_str(), faceIndex, &freetype_->face) != 0 ||
        !FT_IS_SCALABLE(freetype_->face)) {
        throw std::runtime_error("cannot open the scalable font " + path);
    }
    FT_Face face = freetype_->face;
    FT_Size_RequestRec request{};
    request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // The height is in 64ths of a pixel, so 12 pixels become 768. The width and resolutions left
    // at zero mean the same scale across and no conversion from points.
    request.height = std::lround(pixelSize * 64);
    if (FT_Request_Size(face, &request) != 0) throw std::runtime_error("cannot size the font " + path);

    family_ = face->family_name != nullptr ? face->family_name : "";
    style_ = face->style_name != nullptr ? face->style_name : "";
    const FT_Size_Metrics& size = face->size->metrics;
    ascender_ = Pixels(size.ascender);
    // FreeType gives a negative value for depth below the baseline; the sign is turned so that
    // MaxBaselineExt can add the two.
    descender_ = -Pixels(size.descender);
    emHeight_ = static_cast<int>(std::lround(pixelSize));
    // Needs ascender_ and descender_ set above. Each value is rounded by itself, so the gap can
    // come out negative: 11.5, 2.6 and 14.1 pixels round to 12, 3 and 14, giving -1, which becomes
    // 0.
    lineGap_ = std::max(0, Pixels(size.height) - MaxBaselineExt());
    maxCharInc_ = Pixels(size.max_advance);

    // CachedGlyph requires the mutex to be held, even here.
    std::lock_guard lock(mutex_);
    int sum = 0;
    for (char32_t c = 'a'; c <= 'z'; ++c) sum += CachedGlyph(c).advance + CachedGlyph(c - 'a' + 'A').advance;
    // Adding half of the 52 letters rounds to nearest: a sum of 390 (7.5 each) gives 416 / 52 = 8.
    averageCharWidth_ = (sum + 26) / 52;
    xHeight_ = CachedGlyph('x').top;
    lowerCaseAscent_ = CachedGlyph('d').top;
    const Glyph& p = CachedGlyph('p');
    // The rows that are not above the baseline: 9 rows with a top of 7 leave a descent of 2.
    lowerCaseDescent_ = p.height - p.top;
}

Font::~Font() = default;

// A glyph that fails to load or render is cached as well, with no advance and no ink, so it is not
// tried again. A character missing from the font gets index 0, the face's missing-glyph shape.
const Font::Glyph& Font::CachedGlyph(char32_t code) const {
    if (auto found = cache_.find(code); found != cache_.end()) return found->second;
    FT_Face face = freetype_->face;
    Glyph glyph;
    glyph.index = FT_Get_Char_Index(face, code);
    // Light hinting: crisp horizontal stems, shapes and advances as the font has them.
    if (FT_Load_Glyph(face, glyph.index, FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.advance = Pixels(slot->advance.x);
        // A bitmap in another mode keeps its advance but has zero size, so it takes room and draws
        // nothing.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            glyph.left = slot->bitmap_left;
            glyph.top = slot->bitmap_top;
            glyph.width = static_cast<int>(bitmap.width);
            glyph.height = static_cast<int>(bitmap.rows);
            glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
            // The pitch may be larger than the width because of padding, so rows are copied one at
            // a time into a packed array.
            const int step = std::abs(bitmap.pitch);
            for (int row = 0; row < glyph.height; ++row) {
                // A negative pitch stores the rows bottom-up.
                const int stored = bitmap.pitch > 0 ? row : glyph.height - 1 - row;
                std::memcpy(&glyph.coverage[static_cast<std::size_t>(row) * glyph.width],
                            bitmap.buffer + static_cast<std::ptrdiff_t>(stored) * step, glyph.width);
            }
        }
    }
    // An unordered_map does not move its elements when it rehashes, so pointers and references to
    // them survive later insertions.
    return cache_.emplace(code, std::move(glyph)).first->second;
}

std::vector<Font::PlacedGlyph> Font::Layout(std::string_view text, int& width) const {
    std::vector<PlacedGlyph> placed;
    placed.reserve(text.size());
    std::lock_guard lock(mutex_);
    FT_Face face = freetype_->face;
    const bool kerning = FT_HAS_KERNING(face);
    int pen = 0;
    unsigned previous = 0;
    // NextCodePoint has to move pos forward; the loop has no step of its own.
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t code = NextCodePoint(text, pos);
        // previous is left as it is, so the glyphs on either side of a control character are
        // kerned as neighbours.
        if (IsControl(code)) continue;
        const Glyph& glyph = CachedGlyph(code);
        // Index 0 stands both for the start of the text and for a missing glyph; neither is
        // kerned. Kerning moves the pen before the glyph is placed: after an advance of 8, a
        // kerning of -1 puts the second glyph at 7.
        if (kerning && previous != 0 && glyph.index != 0) pen += Kerning(previous, glyph.index);
        placed.push_back({&glyph, pen});
        pen += glyph.advance;
        previous = glyph.index;
    }
    width = pen;
    return placed;
}

int Font::Kerning(unsigned leftIndex, unsigned rightIndex) const {
    FT_Vector delta{};
    if (FT_Get_Kerning(freetype_->face, leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return Pixels(delta.x);
}

// The same sum as Layout's, without placing the glyphs.
int Font::TextWidth(std::string_view text) const {
    std::lock_guard lock(mutex_);
    // Both tables are made together at the first measurement, so testing one is enough: 128 glyphs
    // and 128 * 128 = 16384 pairs.
    if (quickGlyphs_.empty()) {
        quickGlyphs_.assign(kQuickLimit, nullptr);
        quickKerning_.assign(kQuickLimit * kQuickLimit, kKerningUnknown);
    }
    const bool kerning = FT_HAS_KERNING(freetype_->face);
    int pen = 0;
    char32_t previousCode = 0;
    unsigned previous = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t code = NextCodePoint(text, pos);
        if (IsControl(code)) continue;
        const bool quick = code < kQuickLimit;
        const Glyph* found = quick ? quickGlyphs_[code] : nullptr;
        if (found == nullptr) {
            found = &CachedGlyph(code);
            if (quick) quickGlyphs_[code] = found;
        }
        const Glyph& glyph = *found;
        if (kerning && previous != 0 && glyph.index != 0) {
            if (quick && previousCode < kQuickLimit) {
                // The row is the left character and the column the right: "AV" is at 65 * 128 + 86
                // = 8406. previousCode is a real character here, since previous is not 0.
                short& pair = quickKerning_[previousCode * kQuickLimit + code];
                // A kerning of 0 is stored like any other, so FreeType is asked once for each
                // quick pair.
                if (pair == kKerningUnknown) pair = static_cast<short>(Kerning(previous, glyph.index));
                pen += pair;
            } else {
                pen += Kerning(previous, glyph.index);
            }
        }
        pen += glyph.advance;
        previous = glyph.index;
        previousCode = code;
    }
    return pen;
}

int Font::Draw(Surface& surface, const Rect& clip, int x, int baselineY, std::string_view text, Rgb colour) const {
    int width = 0;
    // The mutex is released when Layout returns; the pixels are blended without it, reading cached
    // glyphs that no longer change.
    const std::vector<PlacedGlyph> placed = Layout(text, width);
    const Rect area = Intersect(clip, surface.Bounds());
    // The full advance is returned even when nothing is visible, so a caller can still place what
    // follows.
    if (area.Empty()) return width;
    for (const PlacedGlyph& item : placed) {
        const Glyph& glyph = *item.glyph;
        const int left = x + item.x + glyph.left;
        // With baselineY 20 and a top of 7, the ink starts at row 13; seven rows then end at row
        // 19, just above baselineY.
        const int top = baselineY - glyph.top;
        const Rect ink = Intersect({left, top, glyph.width, glyph.height}, area);
        for (int py = ink.y; py < ink.Bottom(); ++py) {
            const std::uint8_t* row = &glyph.coverage[static_cast<std::size_t>(py - top) * glyph.width];
            // Coverage is indexed from the glyph's own left edge, not the clipped one: with three
            // columns clipped away, the first index is 3.
            for (int px = ink.x; px < ink.Right(); ++px) surface.BlendPixel(px, py, colour, row[px - left]);
        }
    }
    return width;
}

void Font::FillFontMetrics(FONTMETRICS& metrics) const {
    metrics = FONTMETRICS{};
    CopyName(metrics.szFamilyname, family_);
    const bool plainStyle =
        style_.empty() || style_ == "Regular" || style_ == "Book" || style_ == "Normal" || style_ == "Roman";
    // "DejaVu Sans" in style "Bold" becomes "DejaVu Sans Bold", while in style "Book" the family
    // name stands alone.
    CopyName(metrics.szFacename, plainStyle ? family_ : family_ + " " + style_);
    metrics.lEmHeight = emHeight_;
    metrics.lXHeight = xHeight_;
    metrics.lMaxAscender = ascender_;
    metrics.lMaxDescender = descender_;
    metrics.lLowerCaseAscent = lowerCaseAscent_;
    metrics.lLowerCaseDescent = lowerCaseDescent_;
    // The part of the line height beyond the em: a line of 15 with an em of 12 gives 3.
    metrics.lInternalLeading = std::max(0, MaxBaselineExt() - emHeight_);
    metrics.lExternalLeading = lineGap_;
    metrics.lAveCharWidth = averageCharWidth_;
    metrics.lMaxCharInc = maxCharInc_;
    metrics.lEmInc = emHeight_;
    metrics.lMaxBaselineExt = MaxBaselineExt();
}

}  // namespace pm::gfx
