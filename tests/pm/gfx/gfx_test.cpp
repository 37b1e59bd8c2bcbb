// SPDX-License-Identifier: Apache-2.0
// The drawing layer: surface, system font, text layout, PNG output and the
// painter that presentation spaces draw with.
#include "pm/gfx/font.h"
#include "pm/gfx/png.h"
#include "pm/gfx/scale.h"
#include "pm/gfx/surface.h"
#include "pm/gfx/text_layout.h"
#include "pm/gfx/utf8.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace pm::gfx {
// Found by argument-dependent lookup, so it has to live in the namespace of Rect for GoogleTest to
// use it. A failed comparison then reads like {7,45 10x5}: left and top, then width by height.
void PrintTo(const Rect& r, std::ostream* out) { *out << "{" << r.x << "," << r.y << " " << r.w << "x" << r.h << "}"; }
}  // namespace pm::gfx

namespace pm {
namespace {

using gfx::Font;
using gfx::Rect;
using gfx::Rgb;
using gfx::Surface;
using ::testing::ElementsAreArray;

constexpr Rgb kWhite = 0xFFFFFF;
constexpr Rgb kBlack = 0x000000;
constexpr Rgb kRed = 0xFF0000;
constexpr Rgb kBlue = 0x0000FF;

// The bounding box of the pixels that are not background, and their count.
struct Ink {
    // In surface coordinates, with x and y the upper left pixel and the right and bottom edges
    // exclusive. It stays empty when count is 0.
    Rect box;
    int count = 0;
};

// Scans every pixel by its colour alone, without the alpha byte. The edges start inside out, left
// and top at the surface size and right and bottom at -1, so that the first inked pixel sets all
// four.
Ink FindInk(const Surface& s, Rgb background) {
    int left = s.Width(), top = s.Height(), right = -1, bottom = -1, count = 0;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.PixelRgb(x, y) == background) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // Without this a blank surface 100 wide would give the inside-out box width -1 - 100 + 1 =
    // -100 instead of an empty one.
    if (count == 0) return {};
    // right and bottom are the last inked column and row, hence the + 1: columns 7 to 16 give a
    // width of 10.
    return {{left, top, right - left + 1, bottom - top + 1}, count};
}

std::u32string Decode(std::string_view text) {
    std::u32string codes;
    // NextCodePoint moves pos past the bytes it has read, which is why the loop has no step of its
    // own. It ends only because each call takes at least one byte.
    for (std::size_t pos = 0; pos < text.size();) codes.push_back(gfx::NextCodePoint(text, pos));
    return codes;
}

// ---- Surface -------------------------------------------------------------------

TEST(Surface, ResizeKeepsPixelsAndBlitCopiesOnlyWhatOverlaps) {
    Surface s(4, 3, kWhite);
    s.SetPixel(3, 2, kRed);
    s.Resize(6, 5, kBlue);
    // The old pixels keep their place counted from the upper left corner; only the added columns 4
    // and 5 and rows 3 and 4 get the fill colour.
    EXPECT_EQ(s.PixelRgb(3, 2), kRed);
    EXPECT_EQ(s.PixelRgb(0, 0), kWhite);
    EXPECT_EQ(s.PixelRgb(5, 4), kBlue);
    // An Rgb has nothing in its top byte, yet the stored pixel must be opaque, so the fill has to
    // add the alpha.
    EXPECT_EQ(s.Pixel(5, 4) >> 24, 0xFFu);

    Surface target(5, 5, kWhite);
    // The 3x3 source block lands at (3, -1): only its lower left 2x2 is inside.
    target.Blit(s, {2, 1, 3, 3}, 3, -1);
    // Source columns 2 and 3 land on 3 and 4, source rows 2 and 3 on 0 and 1. Source (2, 2) is
    // white and so is no ink, but the red pixel at (4, 0) and the blue ones at (3, 1) and (4, 1)
    // still span the full 2x2 box.
    EXPECT_EQ(FindInk(target, kWhite).box, (Rect{3, 0, 2, 2}));
    EXPECT_EQ(target.PixelRgb(4, 0), kRed);  // source (3, 2)
}

// ---- UTF-8 ---------------------------------------------------------------------

TEST(Utf8, DecodesWellFormedSequencesAndShowsOtherBytesAsLatin1) {
    struct Case {
        const char* bytes;
        std::u32string codes;
    };
    // A byte that does not begin a well-formed sequence is taken alone, and decoding goes on at
    // the very next byte. Such a byte becomes its Latin-1 character, or U+FFFD if it is in
    // 0x80..0x9F. So ED A0 80 gives U+00ED, U+00A0 and U+FFFD: three characters from three bytes,
    // not one replacement for the whole.
    const Case cases[] = {
        {"A", U"A"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xE9t\xE9", U"\u00E9t\u00E9"},                    // Latin-1 text
        {"\x85", U"\uFFFD"},                                // a C1 control code
        {"\xC0\xAF", U"\u00C0\u00AF"},                      // overlong form
        {"\xED\xA0\x80", U"\u00ED\u00A0\uFFFD"},            // surrogate
        {"\xE2\x82", U"\u00E2\uFFFD"},                      // cut short
        {"\xF4\x90\x80\x80", U"\u00F4\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.codes) << c.bytes;
}

// Lists and fields show every byte of a name: control characters and bytes
// outside a well-formed sequence as escapes, everything else as it is.
TEST(Utf8, VisibleTextShowsControlsAndStrayBytesAsEscapes) {
    struct Case {
        // A std::string and not a char pointer, because one case has a zero byte in the middle;
        // its length of 7 is given by hand so that the text does not end at "nul".
        std::string bytes;
        std::string shown;
    };
    // Newline, tab and carriage return have their short escapes, other bytes two upper-case hex
    // digits. Unlike the decoder above, a stray byte is never read as Latin-1 here, so that E9
    // alone and a proper two-byte é look different.
    const Case cases[] = {
        {"letter.txt", "letter.txt"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},  // UTF-8 stays
        {"new\nline.txt", "new\\nline.txt"},
        {"tab\there\r", "tab\\there\\r"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"esc\x1B\x7F", "esc\\x1B\\x7F"},
        {"bad\xFF", "bad\\xFF"},     // not a Latin-1 y
        {"caf\xE9", "caf\\xE9"},     // nor a Latin-1 e
        {"\xC2\x85", "\\xC2\\x85"},  // a C1 control, well formed
        {"\xE2\x82", "\\xE2\\x82"},  // cut short
    };
    // The message prints the expected text, since the input itself holds control characters.
    for (const Case& c : cases) EXPECT_EQ(pm::gfx::VisibleText(c.bytes), c.shown) << c.shown;
}

// ---- Font ----------------------------------------------------------------------

TEST(Font, SystemFontHasSaneMetrics) {
    const Font& font = Font::System();
    // These bounds, and the em height of 12 below, hold for a display scale of 1. A larger scale
    // set earlier in the same process would move them.
    EXPECT_GE(font.AverageCharWidth(), 4);
    EXPECT_LE(font.AverageCharWidth(), 12);
    EXPECT_GT(font.MaxBaselineExt(), font.Ascender());
    EXPECT_GT(font.Descender(), 0);

    FONTMETRICS fm;
    font.FillFontMetrics(fm);
    EXPECT_STREQ(fm.szFamilyname, "DejaVu Sans");
    EXPECT_STREQ(fm.szFacename, "DejaVu Sans");
    EXPECT_EQ(fm.lEmHeight, 12);  // 9 point at 96 DPI
    EXPECT_EQ(fm.lAveCharWidth, font.AverageCharWidth());
    EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
    // Of the full line height, whatever exceeds the em square counts as internal leading, so the
    // two always add up to lMaxBaselineExt.
    EXPECT_EQ(fm.lInternalLeading, fm.lMaxBaselineExt - fm.lEmHeight);
    EXPECT_GT(fm.lXHeight, 0);
    EXPECT_LT(fm.lXHeight, fm.lLowerCaseAscent);
    EXPECT_LE(fm.lLowerCaseAscent, fm.lMaxAscender);
    EXPECT_GT(fm.lLowerCaseDescent, 0);
    EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);
}

// Needs a process in which Font::System() has not been called yet. The scale is fixed once the
// font is made, and from then on SetDisplayScale refuses, which would already fail the first
// assertion.
TEST(Font, DisplayScaleSetBeforeFirstUseEnlargesTheFont) {
    ASSERT_TRUE(gfx::SetDisplayScale(2.0f));
    FONTMETRICS fm;
    Font::System().FillFontMetrics(fm);
    // Twice the 12 pixels of the unscaled font.
    EXPECT_EQ(fm.lEmHeight, 24);
    EXPECT_GE(fm.lAveCharWidth, 8);
    EXPECT_FALSE(gfx::SetDisplayScale(1.0f));  // too late: the font is made
    // The refused call must leave the old scale in force, or lengths from Scaled would no longer
    // match the font.
    EXPECT_EQ(gfx::DisplayScale(), 2.0f);
    EXPECT_EQ(gfx::Scaled(3), 6);
}

// Like the test before it, this one needs a process that has not made the font yet: the variable
// has to be set before the first call of Font::System(). The size then is 12 * 1.5 = 18.
TEST(Font, DisplayScaleComesFromTheEnvironment) {
    ASSERT_EQ(setenv("VANTREL_SCALE", "1.5", 1), 0);
    FONTMETRICS fm;
    Font::System().FillFontMetrics(fm);
    EXPECT_EQ(fm.lEmHeight, 18);
}

TEST(Font, TextWidthGrowsWithTextAndCountsCharactersNotBytes) {
    const Font& font = Font::System();
    EXPECT_EQ(font.TextWidth(""), 0);
    EXPECT_LT(font.TextWidth("a"), font.TextWidth("ab"));
    EXPECT_LT(font.TextWidth("ab"), font.TextWidth("abc"));
    // "é" in UTF-8 is one glyph as wide as "e"; read as two Latin-1
    // characters ("Ã©") it would be far wider. The lone Latin-1 byte is the
    // same character.
    EXPECT_EQ(font.TextWidth("\xC3\xA9"), font.TextWidth("e"));
    // The right-hand side spells out the misreading: C3 83 and C2 A9 are the UTF-8 forms of the
    // two characters that the bytes C3 and A9 would be in Latin-1.
    EXPECT_LT(font.TextWidth("\xC3\xA9"), font.TextWidth("\xC3\x83\xC2\xA9"));
    EXPECT_EQ(font.TextWidth("\xE9"), font.TextWidth("\xC3\xA9"));
}

// Draws the same text twice, once with the whole surface as clip and once with a narrow one. The
// first picture then serves as the reference for each pixel inside the clip, and plain white for
// those outside.
TEST(Font, DrawingChangesPixelsOnlyInsideTheClip) {
    const Font& font = Font::System();
    Surface unclipped(120, 40, kWhite);
    font.Draw(unclipped, unclipped.Bounds(), 5, 30, "Hello, world", kBlack);
    const Ink whole = FindInk(unclipped, kWhite);
    ASSERT_GT(whole.count, 0);

    // Columns 30 to 59 at full height, so only the left and right edges cut the text.
    const Rect clip{30, 0, 30, 40};
    ASSERT_LT(whole.box.x, clip.x);  // the text reaches past the clip on both sides
    ASSERT_GT(whole.box.Right(), clip.Right());
    Surface clipped(120, 40, kWhite);
    font.Draw(clipped, clip, 5, 30, "Hello, world", kBlack);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Comparing with the unclipped picture also catches a glyph that is shifted or dropped
            // because the clip cuts through it.
            const Rgb expected = clip.Contains(x, y) ? unclipped.PixelRgb(x, y) : kWhite;
            ASSERT_EQ(clipped.PixelRgb(x, y), expected) << x << "," << y;
        }
    }
}

// The threads share only the system font and the text; each has a surface of its own. Differing
// pixels would therefore point to state inside the font that one thread changes under another.
TEST(Font, ThreadsDrawingAtOnceGetTheSamePixels) {
    const std::string text = "Druckerliste: \xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC \xC3\x9F\xC3\xB8\xC3\xA6 #42";
    // All four surfaces exist before the first thread starts. Growing the vector later would move
    // them and leave the threads with dangling references.
    std::vector<Surface> surfaces(4, Surface(240, 20, kWhite));
    std::vector<std::thread> threads;
    for (Surface& s : surfaces) {
        threads.emplace_back([&s, &text] {
            for (int i = 0; i < 20; ++i) Font::System().Draw(s, s.Bounds(), 2, 15, text, kBlack);
        });
    }
    // The surfaces may be read only after this. It also has to come before the ASSERT below, since
    // leaving the test with a running thread object would end the program.
    for (auto& t : threads) t.join();
    Surface reference(240, 20, kWhite);
    // Repeated 20 times as in the threads, because text drawn over itself need not leave the same
    // pixels as text drawn once.
    for (int i = 0; i < 20; ++i) Font::System().Draw(reference, reference.Bounds(), 2, 15, text, kBlack);
    ASSERT_GT(FindInk(reference, kWhite).count, 0);
    for (const Surface& s : surfaces) EXPECT_EQ(s.Pixels(), reference.Pixels());
}

// ---- Text layout ---------------------------------------------------------------

// One pixel per character keeps the cases readable.
int CharacterCount(std::string_view text) { return static_cast<int>(Decode(text).size()); }

TEST(TextLayout, WrapsAtBlanksAndBreaksLongWords) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // Blanks at a break or at the end of the text are dropped, leading ones are kept. An empty
    // text has no lines, but an empty line between two newlines counts. A word wider than the line
    // starts on a new one and is cut; its rest may share a line only if the next word fits: "ef
    // gh" needs 5 of 4, so "gh" moves down. At width 0 each line still takes one character,
    // without which wrapping could not advance.
    const Case cases[] = {
        {"", 10, {}},
        {"hello world", 20, {"hello world"}},
        {"hello world", 11, {"hello world"}},
        {"hello world", 10, {"hello", "world"}},
        {"hello   world", 11, {"hello", "world"}},
        {"a b c d", 3, {"a b", "c d"}},
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"xx abcdefgh yy", 4, {"xx", "abcd", "efgh", "yy"}},
        {"abcdefg h", 4, {"abcd", "efg", "h"}},
        {"abcdef gh", 4, {"abcd", "ef", "gh"}},
        {"one\ntwo three", 20, {"one", "two three"}},
        {"one\n\ntwo", 20, {"one", "", "two"}},
        {"  indented text", 20, {"  indented text"}},
        {"trailing   ", 20, {"trailing"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9\xC3\xA9", 3, {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"}},
        {"ab", 0, {"a", "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(gfx::WrapText(c.text, c.width, CharacterCount), ElementsAreArray(c.lines))
            << '"' << c.text << "\" at " << c.width;
    }
}

TEST(TextLayout, WrappedLinesFitTheWidthInTheSystemFont) {
    const std::string text = "The print job could not be sent to the remote printer named in the table.";
    // Taken from words of the text itself, so the test does not depend on the pixel widths of the
    // font.
    const int width = Font::System().TextWidth("could not be sent");
    const std::vector<std::string> lines = gfx::WrapText(text, width);
    ASSERT_GE(lines.size(), 4u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(Font::System().TextWidth(line), width) << line;
        // One blank per break restores the text only because it has single blanks and no word
        // wider than the line. A word cut in two would come back with a blank inside it.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, text);
}

TEST(TextLayout, FitTextKeepsWholeCharacters) {
    // The result is a number of bytes, ready for substr, while the width is measured in whatever
    // unit the given function returns.
    EXPECT_EQ(gfx::FitText("abcdef", 4, CharacterCount), 4u);
    EXPECT_EQ(gfx::FitText("ab", 10, CharacterCount), 2u);
    EXPECT_EQ(gfx::FitText("a\xC3\xA9z", 2, CharacterCount), 3u);  // "a" and the two bytes of "é"
    const int width = Font::System().TextWidth("Printer");
    // The width is exactly that of the first seven letters, so a text that just fills the space
    // must count as fitting.
    EXPECT_EQ(gfx::FitText("Printers", width), 7u);
}

TEST(TextLayout, MnemonicMarksTheCharacterAfterTheTilde) {
    struct Case {
        const char* label;
        const char* text;
        // Byte offsets into the text without its tildes, end exclusive. Equal values mean that no
        // character is marked.
        std::size_t begin, end;
    };
    // The two-byte é is marked as 0 to 2, because a mark covers a whole character. A tilde at the
    // very end has no character to mark and simply disappears.
    const Case cases[] = {
        {"~File", "File", 0, 1},      {"E~xit", "Exit", 1, 2},
        {"No mark", "No mark", 0, 0}, {"~\xC3\xA9t~e", "\xC3\xA9te", 0, 2},  // one mnemonic; later tildes vanish
        {"end~", "end", 0, 0},
    };
    for (const Case& c : cases) {
        const gfx::MnemonicLabel parsed = gfx::ParseMnemonic(c.label);
        EXPECT_EQ(parsed.text, c.text) << c.label;
        EXPECT_EQ(parsed.markBegin, c.begin) << c.label;
        EXPECT_EQ(parsed.markEnd, c.end) << c.label;
    }
}

// ---- Painter -------------------------------------------------------------------

TEST(Painter, WindowCoordinatesStartAtTheLowerLeft) {
    Surface s(100, 100, kWhite);
    // Window rows 0..29 are surface rows 49 down to 20.
    Painter painter(s, 7, 20, 40, 30, s.Bounds());
    // A RECTL is left, bottom, right, top, with right and top exclusive. Window row y is surface
    // row 49 - y here, so rows 0 to 4 become 49 down to 45, and column 0 becomes 7.
    painter.Fill({0, 0, 10, 5}, kRed);
    const Ink ink = FindInk(s, kWhite);
    EXPECT_EQ(ink.box, (Rect{7, 45, 10, 5}));
    EXPECT_EQ(ink.count, 50);
}

TEST(Painter, NeverPaintsOutsideWindowAndClip) {
    Surface s(100, 100, kWhite);
    // The clip given here is in surface coordinates. It ends above row 48, so of the window's rows
    // 20 to 49 only 20 to 47 remain, which makes the height 28.
    Painter painter(s, 7, 20, 40, 30, {0, 0, 100, 48});
    painter.Fill({-100, -100, 500, 500}, kRed);
    EXPECT_EQ(FindInk(s, kWhite).box, (Rect{7, 20, 40, 28}));

    // Clears the red, which FindInk would otherwise count together with the blue.
    s.Fill(s.Bounds(), kWhite);
    // SetClip takes window coordinates and can only narrow the clip given to the constructor, not
    // replace it.
    painter.SetClip({0, 0, 5, 5});  // rows 45..49, of which 48 and 49 are outside the clip
    painter.Fill({-100, -100, 500, 500}, kBlue);
    EXPECT_EQ(FindInk(s, kWhite).box, (Rect{7, 45, 5, 3}));

    painter.ResetClip();
    // Surface (20, 30) lies outside the 5x5 clip just used, so it changes only if ResetClip has
    // lifted it. FillColor takes a CLR_ value, which the painter turns into a theme colour.
    painter.FillColor({0, 0, 40, 30}, CLR_PALEGRAY);
    EXPECT_EQ(s.PixelRgb(20, 30), theme::kDialogFace);
}

TEST(Painter, BevelEdgesHaveTheirShades) {
    // The rect {10,10,50,30} of a 100 x 50 window is surface x 10..49, y 20..39.
    struct Case {
        bool raised;
        int x, y;
        Rgb expected;
    };
    // Each edge is two pixels deep and is sampled on its outer and its inner line, near the middle
    // and away from the corners. Raised has light on top and left, sunken has the darker shades
    // there, with the outer and inner order of the two dark shades swapped.
    const Case cases[] = {
        {true, 30, 20, theme::kLightEdge},
        {true, 30, 21, theme::kLightEdge},  // top
        {true, 10, 30, theme::kLightEdge},
        {true, 11, 30, theme::kLightEdge},  // left
        {true, 30, 39, theme::kDarkEdge},
        {true, 30, 38, theme::kShadowEdge},  // bottom
        {true, 49, 30, theme::kDarkEdge},
        {true, 48, 30, theme::kShadowEdge},  // right
        {true, 30, 30, kRed},
        {true, 30, 19, kRed},  // inside, outside
        {false, 30, 20, theme::kShadowEdge},
        {false, 30, 21, theme::kDarkEdge},
        {false, 10, 30, theme::kShadowEdge},
        {false, 11, 30, theme::kDarkEdge},
        {false, 30, 39, theme::kLightEdge},
        {false, 30, 38, theme::kLightEdge},
        {false, 49, 30, theme::kLightEdge},
        {false, 48, 30, theme::kLightEdge},
        {false, 30, 22, kRed},
    };
    for (const Case& c : cases) {
        // The red ground matches none of the expected edge shades, so a pixel the bevel missed or
        // overran shows up.
        Surface s(100, 50, kRed);
        Painter painter(s, 0, 0, 100, 50, s.Bounds());
        painter.Bevel({10, 10, 50, 30}, c.raised, 2);
        EXPECT_EQ(s.PixelRgb(c.x, c.y), c.expected) << (c.raised ? "raised " : "sunken ") << c.x << "," << c.y;
    }
}

TEST(Painter, BorderAndFocusRectStayInsideTheRect) {
    Surface s(10, 6, theme::kDialogFace);
    Painter painter(s, 0, 0, 10, 6, s.Bounds());
    painter.FocusRect({0, 0, 10, 6});
    // The dots alternate along the edge, black on even columns of the top row and on even rows of
    // the left column.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(s.PixelRgb(x, 0), x % 2 == 0 ? kBlack : theme::kDialogFace) << x;
    for (int y = 1; y < 5; ++y) EXPECT_EQ(s.PixelRgb(0, y), y % 2 == 0 ? kBlack : theme::kDialogFace) << y;
    // The outline of a 10 x 6 rect has 2 * (10 + 6) - 4 = 28 pixels; the four corners must not be
    // counted twice.
    EXPECT_EQ(FindInk(s, theme::kDialogFace).count, 14);  // half of the 28 edge pixels
    for (int y = 1; y < 5; ++y) {
        for (int x = 1; x < 9; ++x) EXPECT_EQ(s.PixelRgb(x, y), theme::kDialogFace);
    }

    Surface b(10, 10, kWhite);
    Painter borders(b, 0, 0, 10, 10, b.Bounds());
    borders.Border({1, 1, 9, 9}, kRed, 2);
    EXPECT_EQ(b.PixelRgb(1, 5), kRed);
    EXPECT_EQ(b.PixelRgb(2, 5), kRed);
    EXPECT_EQ(b.PixelRgb(3, 5), kWhite);
    EXPECT_EQ(FindInk(b, kWhite).box, (Rect{1, 1, 8, 8}));
    // The outline grows inwards: the 8 x 8 rect loses the 4 x 4 hole that two pixels on each side
    // leave, so 48 pixels are painted.
    EXPECT_EQ(FindInk(b, kWhite).count, 64 - 16);
}

TEST(Painter, LinesIncludeBothEnds) {
    struct Case {
        LONG x1, y1, x2, y2;
        std::vector<std::pair<int, int>> pixels;  // surface x, y of a 20 x 20 window
    };
    // Window row y is surface row 19 - y. The second case runs downwards, from row 4 to row 1, and
    // must still include both of its ends.
    const Case cases[] = {
        {2, 3, 5, 3, {{2, 16}, {3, 16}, {4, 16}, {5, 16}}},
        {5, 4, 5, 1, {{5, 15}, {5, 16}, {5, 17}, {5, 18}}},
        {0, 0, 3, 3, {{0, 19}, {1, 18}, {2, 17}, {3, 16}}},
    };
    for (const Case& c : cases) {
        Surface s(20, 20, kWhite);
        Painter painter(s, 0, 0, 20, 20, s.Bounds());
        painter.Line(c.x1, c.y1, c.x2, c.y2, kBlack);
        std::vector<std::pair<int, int>> drawn;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                if (s.PixelRgb(x, y) == kBlack) drawn.emplace_back(x, y);
            }
        }
        // The scan collects pixels row by row while pairs sort by x first, so both lists are
        // sorted and the order of drawing plays no part.
        std::sort(drawn.begin(), drawn.end());
        auto expected = c.pixels;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawn, expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(Painter, TextSitsOnItsBaseline) {
    Surface s(60, 40, kWhite);
    Painter painter(s, 0, 0, 60, 40, s.Bounds());
    painter.Text(3, 10, "H", kBlack);
    const Ink ink = FindInk(s, kWhite);
    // Window row 10 is surface row 29: the lowest row of the capital.
    EXPECT_EQ(ink.box.Bottom() - 1, 29);
    // A glyph may start a little to the right of the pen position, so up to two pixels of side
    // bearing are allowed.
    EXPECT_GE(ink.box.x, 3);
    EXPECT_LE(ink.box.x, 5);
    // Guards against a mere speck on the baseline passing for the letter.
    EXPECT_GT(ink.box.h, Font::System().Ascender() / 2);
}

TEST(Painter, TextInRectAlignsAndClips) {
    const Font& font = Font::System();
    // The rect {10,10,190,50} of a 200 x 60 window is surface x 10..189, y 10..49.
    const RECTL rect{10, 10, 190, 50};
    // Every set of flags gets a fresh surface, so the ink found belongs to that call alone. The
    // returned height is that of one line, however it is aligned.
    auto inkOf = [&](ULONG flags) {
        Surface s(200, 60, kWhite);
        Painter painter(s, 0, 0, 200, 60, s.Bounds());
        EXPECT_EQ(painter.TextInRect(rect, "Mid", flags, kBlack), font.MaxBaselineExt());
        return FindInk(s, kWhite).box;
    };
    const Rect topLeft = inkOf(DT_LEFT | DT_TOP);
    EXPECT_GE(topLeft.x, 10);
    EXPECT_LE(topLeft.x, 12);
    EXPECT_GE(topLeft.y, 10);
    EXPECT_LT(topLeft.y, 10 + font.Ascender() / 2);

    const Rect centred = inkOf(DT_CENTER | DT_VCENTER);
    // The rect's centre is column (10 + 190) / 2 = 100 and, below, surface row 30. The tolerance
    // leaves room for side bearings and for leading above the letters.
    EXPECT_NEAR(centred.x + centred.w / 2.0, 100, 2);
    EXPECT_NEAR(centred.y + centred.h / 2.0, 30, 3);

    const Rect bottomRight = inkOf(DT_RIGHT | DT_BOTTOM);
    EXPECT_GE(bottomRight.Right(), 187);
    EXPECT_LE(bottomRight.Right(), 190);
    // "Mid" has no descender, so its ink ends on the baseline and shows where that was placed.
    EXPECT_EQ(bottomRight.Bottom(), 50 - font.Descender());  // baseline a descender above the bottom

    // Three lines into a rect one line high: all three count, none leaks out.
    Surface s(200, 60, kWhite);
    Painter painter(s, 0, 0, 200, 60, s.Bounds());
    // Wide enough for either of these words with two pixels to spare, but not for two words side
    // by side, so each word gets its own line.
    const LONG narrow = std::max(font.TextWidth("alpha"), font.TextWidth("gamma")) + 2;
    const RECTL small{10, 20, 10 + narrow, 20 + font.MaxBaselineExt()};
    // The height returned is that of the whole wrapped text, not of the part that is visible. A
    // caller can use it to learn how much room the text needs.
    EXPECT_EQ(painter.TextInRect(small, "alpha beta gamma", DT_WORDBREAK, kBlack), 3 * font.MaxBaselineExt());
    const Ink ink = FindInk(s, kWhite);
    ASSERT_GT(ink.count, 0);
    // The intersection equals the ink box only if the box lies wholly inside the rect.
    EXPECT_TRUE(gfx::Intersect(ink.box, painter.ToSurface(small)) == ink.box);
}

TEST(Painter, CenteredBaselineCentresTheLine) {
    Surface s(100, 60, kWhite);
    Painter painter(s, 0, 0, 100, 60, s.Bounds());
    const RECTL rect{0, 10, 100, 40};  // surface rows 20..49
    // "H" reaches up to the capital height and "g" down into the descender, so together their ink
    // spans the line's usual extent.
    painter.Text(2, painter.CenteredBaseline(rect), "Hg", kBlack);
    // From the top of the capital to the bottom of the descender the ink has
    // about as much room above as below; the font's leading above the
    // capitals makes up the rest.
    const Ink ink = FindInk(s, kWhite);
    const int above = ink.box.y - 20;
    // Bottom() is exclusive, as is row 50 for the rect, so no correction by one is needed.
    const int below = 50 - ink.box.Bottom();
    EXPECT_GE(above, 0);
    EXPECT_GE(below, 0);
    EXPECT_LE(std::abs(above - below), 3) << above << " above, " << below << " below";
}

TEST(Painter, MnemonicUnderlinesOnlyTheMarkedCharacter) {
    struct Case {
        const char* label;
        const char* before;   // text before the mark
        const char* through;  // text up to and with the mark
    };
    const Case cases[] = {{"~File", "", "F"}, {"Fi~le", "Fi", "Fil"}};
    for (const Case& c : cases) {
        // Both surfaces get the same text at the same place, one without and one with the mark, so
        // every differing pixel belongs to the underline.
        Surface plain(100, 30, kWhite), marked(100, 30, kWhite);
        Painter plainPainter(plain, 0, 0, 100, 30, plain.Bounds());
        Painter markedPainter(marked, 0, 0, 100, 30, marked.Bounds());
        plainPainter.Text(5, 10, gfx::ParseMnemonic(c.label).text, kBlack);
        markedPainter.MnemonicText(5, 10, c.label, kBlack);
        // The tilde takes no room: the label is as wide as the text that is shown.
        EXPECT_EQ(markedPainter.MnemonicWidth(c.label), markedPainter.TextWidth("File"));

        // Measured as whole prefixes, so the expected span begins where the marked character does:
        // after "Fi" for "Fi~le".
        const int left = 5 + markedPainter.TextWidth(c.before);
        const int right = 5 + markedPainter.TextWidth(c.through);
        int differing = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (plain.Pixel(x, y) == marked.Pixel(x, y)) continue;
                ++differing;
                // The baseline, window row 10, is surface row 19 of 30, so the underline may begin
                // at row 20.
                EXPECT_GE(y, 20) << c.label << ": above the baseline at " << x << "," << y;
                EXPECT_GE(x, left) << c.label;
                EXPECT_LT(x, right) << c.label;
            }
        }
        // The count is exact because no letter of "File" reaches below the baseline, where its ink
        // could hide part of the underline.
        EXPECT_EQ(differing, right - left) << c.label;  // one row under the marked character
    }
}

TEST(Painter, IconIsScaledAndBlendedByItsAlpha) {
    // 2 x 2, rows top-down: red, green / transparent, half-opaque blue.
    const std::uint32_t pixels[] = {0xFFFF0000, 0xFF00FF00, 0x00000000, 0x800000FF};
    Surface s(50, 50, kWhite);
    Painter painter(s, 0, 0, 50, 50, s.Bounds());
    // Pixels are 0xAARRGGBB. Doubling the size turns each source pixel into a 2 x 2 block. The
    // rows stay top-down although the position is in window coordinates, so red is at the upper
    // left.
    painter.Icon(10, 10, 4, 4, {pixels, 2, 2});  // surface x 10..13, y 36..39
    EXPECT_EQ(FindInk(s, kWhite).box, (Rect{10, 36, 4, 4}));
    EXPECT_EQ(s.PixelRgb(10, 36), 0xFF0000u);
    EXPECT_EQ(s.PixelRgb(13, 37), 0x00FF00u);
    // The lower left block is fully transparent and leaves the white ground as it was.
    EXPECT_EQ(s.PixelRgb(10, 39), kWhite);
    const Rgb blended = s.PixelRgb(13, 39);
    // Alpha 0x80 is 128 of 255, so white keeps 127/255 of its red: about 127. Blue is 255 in both
    // colours and stays full.
    EXPECT_NEAR(static_cast<int>(blended >> 16), 127, 1);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 255, 1);

    // Shrunk to one pixel it takes the average of the four.
    const std::uint32_t checker[] = {0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFF0000};
    painter.Icon(0, 0, 1, 1, {checker, 2, 2});
    // Two of the four pixels are red and two blue, so each channel averages 255 / 2 = 127.5,
    // rounded up to 0x80.
    EXPECT_EQ(s.PixelRgb(0, 49), 0x800080u);
    // A transparent pixel adds no colour of its own: red beside clear green
    // is half red over white.
    const std::uint32_t redAndClear[] = {0xFFFF0000, 0x0000FF00};
    painter.Icon(2, 0, 1, 1, {redAndClear, 2, 1});
    // The average alpha is one half, so white adds 127.5, rounded to 0x80, to each channel, and
    // red comes out full. Averaging colours without weighting them by alpha would let the hidden
    // green tint the result.
    EXPECT_EQ(s.PixelRgb(2, 49), 0xFF8080u);
}

TEST(Painter, CheckMarkHasItsTipAtTheBottom) {
    Surface s(50, 50, kWhite);
    Painter painter(s, 0, 0, 50, 50, s.Bounds());
    painter.CheckMark({10, 10, 26, 26}, kBlack);  // surface x 10..25, y 24..39
    const Ink ink = FindInk(s, kWhite);
    ASSERT_GT(ink.count, 0);
    EXPECT_EQ(gfx::Intersect(ink.box, {10, 24, 16, 16}), ink.box);
    bool solid = false;
    int topX = -1, bottomX = -1;
    for (int y = ink.box.y; y < ink.box.Bottom(); ++y) {
        for (int x = ink.box.x; x < ink.box.Right(); ++x) {
            if (s.PixelRgb(x, y) == kWhite) continue;
            // The edges may be blended with the ground, so one pixel of pure black is enough to
            // prove that the stroke has a solid core.
            solid = solid || s.PixelRgb(x, y) == kBlack;
            // The scan runs left to right, so topX and bottomX end up as the rightmost inked
            // columns of the first and last ink rows. Both are compared with the rect's middle,
            // column 18.
            if (y == ink.box.y) topX = x;
            if (y == ink.box.Bottom() - 1) bottomX = x;
        }
    }
    EXPECT_TRUE(solid);
    EXPECT_GT(topX, 18);     // the long arm ends at the upper right
    EXPECT_LT(bottomX, 18);  // the tip sits left of the middle, at the bottom
}

TEST(Painter, ArrowsPointTheirWay) {
    struct Case {
        ArrowDirection direction;
        bool vertical;
        bool moreInkFirst;  // more ink in the top (left) half than in the bottom (right) half
    };
    // An arrow is widest at its base, away from where it points: Up has more ink in its lower
    // half, Left in its right half.
    const Case cases[] = {
        {ArrowDirection::Up, true, false},
        {ArrowDirection::Down, true, true},
        {ArrowDirection::Left, false, false},
        {ArrowDirection::Right, false, true},
    };
    for (const Case& c : cases) {
        Surface s(40, 40, kWhite);
        Painter painter(s, 0, 0, 40, 40, s.Bounds());
        painter.Arrow({12, 12, 28, 28}, c.direction, kBlack);  // surface x 12..27, y 12..27
        const Ink ink = FindInk(s, kWhite);
        ASSERT_GT(ink.count, 0);
        EXPECT_EQ(gfx::Intersect(ink.box, {12, 12, 16, 16}), ink.box);
        int first = 0, second = 0;
        // Half of the ink's own box and not of the rect, so the result does not depend on how the
        // arrow is placed. With an odd extent the middle line goes to the second half.
        const int middle = c.vertical ? ink.box.y + ink.box.h / 2 : ink.box.x + ink.box.w / 2;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                // Only solid pixels count; blended ones at the edges are left out.
                if (s.PixelRgb(x, y) != kBlack) continue;
                ((c.vertical ? y : x) < middle ? first : second)++;
            }
        }
        EXPECT_EQ(first > second, c.moreInkFirst) << static_cast<int>(c.direction);
    }
}

// ---- PNG -----------------------------------------------------------------------

// A dialog-like scene with the layer's pieces, to look at as well.
Surface SampleScene() {
    // Everything is laid out from the top down with the font's line height, in window coordinates,
    // so a higher y is further up. Grounds are filled before the text or edges that lie on them.
    Surface s(320, 200, theme::kDialogFace);
    Painter p(s, 0, 0, 320, 200, s.Bounds());
    const Font& font = Font::System();
    const LONG line = font.MaxBaselineExt();

    const RECTL title{0, 200 - line - 6, 320, 200};
    p.Fill(title, theme::kActiveTitle);
    p.TextInRect(title, "Printers and servers", DT_CENTER | DT_VCENTER, theme::kTitleText);
    // The menu row hangs directly below the title: its top is the title's bottom edge.
    const RECTL menu{0, title.yBottom - line - 4, 320, title.yBottom};
    p.MnemonicText(6, p.CenteredBaseline(menu), "~File", theme::kWindowText);
    p.MnemonicText(6 + p.MnemonicWidth("~File") + 14, p.CenteredBaseline(menu), "~Options", theme::kWindowText);
    p.Arrow({300, menu.yBottom, 316, menu.yTop}, ArrowDirection::Right, theme::kWindowText);

    p.TextInRect({10, 90, 200, menu.yBottom - 6},
                 "Choose a printer and a server, then press Print. Long names wrap at blanks.", DT_WORDBREAK,
                 theme::kWindowText);

    const RECTL field{10, 60, 200, 60 + line + 6};
    p.Fill(field, theme::kFieldBackground);
    p.Bevel(field, false, 2);
    // Measured once and used three times, so that the selection ground ends exactly where the
    // unselected rest of the text begins.
    const LONG nameWidth = p.TextWidth("PRN1");
    p.Fill({14, field.yBottom + 3, 14 + nameWidth, field.yTop - 3}, theme::kSelectionBackground);
    p.Text(14, p.CenteredBaseline(field), "PRN1", theme::kSelectionText);
    p.Text(14 + nameWidth, p.CenteredBaseline(field), " on lpd.example \xE2\x80\x94 caf\xC3\xA9", theme::kWindowText);

    const RECTL box{10, 30, 10 + line, 30 + line};
    p.Fill(box, theme::kFieldBackground);
    p.Bevel(box, false, 1);
    // Two pixels in from the box on every side: one for its bevel and one left free.
    p.CheckMark({box.xLeft + 2, box.yBottom + 2, box.xRight - 2, box.yTop - 2}, theme::kWindowText);
    p.Text(box.xRight + 6, p.CenteredBaseline(box), "Keep the print window open", theme::kWindowText);
    p.Text(box.xRight + 6, 10, "Disabled choice", theme::kDisabledText);

    const RECTL button{220, 20, 310, 20 + line + 12};
    p.Border(button, theme::kDefaultButtonBorder, theme::kDefaultButtonBorderWidth);
    // The face lies inside the default button's border, which is drawn around the outer rect
    // first.
    const RECTL face{button.xLeft + 2, button.yBottom + 2, button.xRight - 2, button.yTop - 2};
    p.Bevel(face, true, theme::kButtonBevelWidth);
    // Centres the label by giving half of the unused width to its left side; MnemonicWidth leaves
    // the tilde out.
    p.MnemonicText(face.xLeft + (face.xRight - face.xLeft - p.MnemonicWidth("~Print")) / 2, p.CenteredBaseline(face),
                   "~Print", theme::kWindowText);
    p.FocusRect({face.xLeft + 4, face.yBottom + 3, face.xRight - 4, face.yTop - 3});
    // The dark line sits directly above the light one, since row 80 is higher than row 79, and the
    // pair looks like an engraved groove.
    p.Line(220, 80, 310, 80, theme::kShadowEdge);
    p.Line(220, 79, 310, 79, theme::kLightEdge);
    p.Arrow({220, 90, 236, 106}, ArrowDirection::Up, theme::kWindowText);
    p.Arrow({240, 90, 256, 106}, ArrowDirection::Down, theme::kWindowText);
    return s;
}

// Reads a PNG back as 0xRRGGBB pixels.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<Rgb>& pixels) {
    // The simplified libpng interface requires the structure to be zeroed and its version set
    // before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Has to come between the two read calls: the first fills in the width and height, and
    // PNG_IMAGE_SIZE needs the format as well to size the buffer, here 320 * 200 * 3 = 192000
    // bytes for the full scene.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows packed without padding, which lets the loop below walk the
    // buffer in steps of three.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // Callers reuse the same vector for a second picture, so the pixels of the first must go.
    pixels.clear();
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    return true;
}

TEST(Png, WrittenPixelsReadBackTheSame) {
    const Surface scene = SampleScene();
    // Kept beside the test program, to look at.
    const std::string path =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "gfx_sample.png").string();
    ASSERT_TRUE(gfx::WritePng(scene, path, scene.Bounds()));
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    ASSERT_TRUE(ReadPng(path, width, height, pixels));
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 200);
    std::vector<Rgb> expected;
    // Drops the alpha byte, which ReadPng does not return either.
    for (std::uint32_t p : scene.Pixels()) expected.push_back(p & 0xFFFFFF);
    EXPECT_EQ(pixels, expected);

    // A region reaching past the surface is cut to it.
    const std::string part = testing::TempDir() + "gfx_part.png";
    // From column 300 and row 190 of a 320 x 200 surface only 20 columns and 10 rows are left.
    ASSERT_TRUE(gfx::WritePng(scene, part, {300, 190, 50, 50}));
    ASSERT_TRUE(ReadPng(part, width, height, pixels));
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 10);
    EXPECT_EQ(pixels[0], scene.PixelRgb(300, 190));
    // With the first pixel this pins both corners of the region, so a picture of the right size
    // cut from the wrong place would fail.
    EXPECT_EQ(pixels.back(), scene.PixelRgb(319, 199));
    // Only this partial picture is removed; the full scene stays on disk.
    std::filesystem::remove(part);
}

TEST(Png, ReportsWhatCannotBeWritten) {
    const Surface s(10, 10, kWhite);
    // WritePng does not create missing folders; it reports the failure to its caller.
    EXPECT_FALSE(gfx::WritePng(s, testing::TempDir() + "no-such-folder/x.png", s.Bounds()));
    // Unlike the region cut to size above, this one has nothing in common with the 10 x 10
    // surface. An empty picture is a failure, not an empty file reported as success.
    EXPECT_FALSE(gfx::WritePng(s, testing::TempDir() + "outside.png", {20, 20, 5, 5}));
}

}  // namespace
}  // namespace pm
