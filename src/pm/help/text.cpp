// SPDX-License-Identifier: Apache-2.0
// The help text control. The text is laid out in lines of pieces, each a
// word or a whole link, so a link never breaks between lines; Tab and
// Shift+Tab step through the links and Enter follows one, as a click does.
#include "pm/help/text.h"

#include "pm/controls.h"
#include "pm/core.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/help/library.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <algorithm>

namespace pm {

namespace {

// Wraps a text into lines of positioned pieces, paints the lines in view with a scroll bar, and
// turns keys and clicks into scrolling or link choices. Setting the window text parses it into
// runs, LayOut turns the runs into lines, and painting, hit testing and rectangle queries share
// PieceRect, so they agree on where a piece lies. The state hung on the window holds it all;
// positions are kept as a first line in view, not as pixels. A followed link is only reported to
// the owner, which decides what to show. Coordinates have their origin at the bottom left, so
// lines further down have smaller y values.
constexpr gfx::Rgb kLinkColour = 0x0000A0;
constexpr int kWheelLines = 3;

// One unbreakable stretch of a line. Trailing blanks stay in the text so that they widen the gap
// to the next piece; they are cut off again for fitting, drawing and hit testing.
struct Piece {
    LONG x = 0;  // from the text's left margin
    std::string text;
    int link = -1;  // index into links
};

struct Line {
    std::vector<Piece> pieces;
};

// Two link numberings meet here: a link index counts links in reading order and is what
// Piece::link and focusLink hold, while the values in links are the panel numbers sent to the
// owner.
struct HelpTextState : ControlState {
    std::vector<HelpRun> runs;
    std::vector<int> links;  // panel of each link, in reading order
    std::vector<Line> lines;
    // The width the lines were wrapped for; -1 forces a new layout, since a real width is at least
    // 1.
    LONG laidOutWidth = -1;
    int top = 0;         // first line in view
    int focusLink = -1;  // the link Enter follows
    bool focused = false;
    bool draggingThumb = false;
    LONG thumbGrab = 0;  // where in the thumb the pointer took it
};

LONG Margin() { return gfx::Scaled(6); }
LONG ScrollBarWidth() { return gfx::Scaled(14); }
// The extra scaled unit is left below the descenders, which leaves room for the underline; Paint
// adds the same amount when it finds the baseline.
LONG LineHeight() { return gfx::Font::System().MaxBaselineExt() + gfx::Scaled(1); }

RECTL ClientRect(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    return r;
}

int VisibleLines(HWND hwnd) {
    const RECTL r = ClientRect(hwnd);
    // The window's bottom is 0, so yTop is its height. At least one line is reported even in a
    // tiny window, which keeps the paging and scrolling sums above zero.
    return std::max<int>(1, static_cast<int>((r.yTop - 2 * Margin()) / LineHeight()));
}

// Words of a run, each with the blanks that follow it; a "\n" ends a line.
void LayOut(HWND hwnd, HelpTextState& s) {
    // The scroll bar's width is taken off whether or not the bar is needed; otherwise its coming
    // and going would change the wrapping, and so the line count that decides on it.
    const RECTL r = ClientRect(hwnd);
    const LONG width = std::max<LONG>(r.xRight - 2 * Margin() - ScrollBarWidth(), 1);
    // Callers may ask for a layout freely: nothing is done while the width is unchanged. Whoever
    // changes the runs must reset laidOutWidth first.
    if (width == s.laidOutWidth) return;
    s.laidOutWidth = width;
    // There is one line from the start, even for an empty text, so lines.back() is valid in
    // place().
    s.lines.assign(1, Line{});
    const gfx::Font& font = gfx::Font::System();
    LONG x = 0;
    auto place = [&](const std::string& text, int link) {
        // A piece starts a new line where it does not fit, unless the line is empty.
        std::string shown = text;
        // Such a piece holds nothing but blanks, as when a text run begins with a blank after a
        // link. It stays on the current line rather than indenting the next one.
        const bool leadingBlank = !shown.empty() && shown.front() == ' ';
        const LONG w = font.TextWidth(shown);
        std::string trimmed = shown;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        // Only the part without trailing blanks has to fit. With width 100 and x at 60, a word of
        // 40 plus a blank of 5 stays on the line; x becomes 105 and the next word wraps.
        if (x > 0 && x + font.TextWidth(trimmed) > width && !leadingBlank) {
            s.lines.emplace_back();
            x = 0;
        }
        s.lines.back().pieces.push_back(Piece{x, shown, link});
        x += w;
    };
    int linkIndex = 0;
    for (const HelpRun& run : s.runs) {
        if (run.link >= 0) {
            // Counts link runs in the same order as SetText fills links, so the index stored in
            // the piece finds the right panel there. A link is placed whole, blanks included.
            place(run.text, linkIndex++);
            continue;
        }
        size_t at = 0;
        while (at < run.text.size()) {
            if (run.text[at] == '\n') {
                // Each newline opens a line, so two in a row leave an empty line between
                // paragraphs.
                s.lines.emplace_back();
                x = 0;
                ++at;
                continue;
            }
            size_t end = run.text.find_first_of(" \n", at);
            if (end == std::string::npos) end = run.text.size();
            while (end < run.text.size() && run.text[end] == ' ') ++end;  // the word keeps its blanks
            // For "ab  cd" this places "ab  " and then "cd". The end is always past at, because a
            // blank found at once is taken in by the loop above, so the outer loop moves on.
            place(run.text.substr(at, end - at), -1);
            at = end;
        }
    }
}

void SetText(HWND hwnd, HelpTextState& s, const std::string& text) {
    s.runs = ParseHelpRuns(text);
    s.links.clear();
    for (const HelpRun& run : s.runs) {
        if (run.link >= 0) s.links.push_back(run.link);
    }
    // The runs are new although the width may be the same, so the early return in LayOut has to be
    // defeated.
    s.laidOutWidth = -1;
    s.top = 0;
    s.focusLink = -1;
    LayOut(hwnd, s);
}

int MaxTop(HWND hwnd, const HelpTextState& s) {
    // The largest first line that still fills the view: 60 lines with 20 visible give 40, and a
    // text that fits gives 0.
    return std::max(0, static_cast<int>(s.lines.size()) - VisibleLines(hwnd));
}

void ScrollTo(HWND hwnd, HelpTextState& s, int top) {
    // Callers pass targets past either end, such as top - 1 at the first line, and rely on this
    // clamp.
    top = std::clamp(top, 0, MaxTop(hwnd, s));
    if (top == s.top) return;
    s.top = top;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The 0 for a link that is not found looks like the first line, so callers pass an index that
// exists. The lines must be laid out already.
int LineOfLink(const HelpTextState& s, int link) {
    for (size_t i = 0; i < s.lines.size(); ++i) {
        for (const Piece& p : s.lines[i].pieces) {
            if (p.link == link) return static_cast<int>(i);
        }
    }
    return 0;
}

// The rectangle of a line's piece, in window coordinates.
RECTL PieceRect(HWND hwnd, const HelpTextState& s, int line, const Piece& piece) {
    const RECTL r = ClientRect(hwnd);
    const LONG yTop = r.yTop - Margin() - (line - s.top) * LineHeight();
    std::string trimmed = piece.text;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    const LONG left = Margin() + piece.x;
    return RECTL{left, yTop - LineHeight(), left + gfx::Font::System().TextWidth(trimmed), yTop};
}

// The scroll bar: its track and its thumb, in window coordinates; an empty
// thumb when all lines are in view.
void ScrollBar(HWND hwnd, const HelpTextState& s, RECTL& track, RECTL& thumb) {
    const RECTL r = ClientRect(hwnd);
    track = RECTL{r.xRight - ScrollBarWidth(), 0, r.xRight, r.yTop};
    thumb = RECTL{};
    const int total = static_cast<int>(s.lines.size());
    const int visible = VisibleLines(hwnd);
    if (total <= visible) return;
    const LONG height = track.yTop - track.yBottom;
    // The thumb is to the track as the visible lines are to all lines, but never too short to
    // grab. A track of 300 with 20 of 60 lines visible gives a length of 100.
    const LONG length = std::max<LONG>(height * visible / total, gfx::Scaled(16));
    const LONG travel = height - length;
    // In that example the travel is 200 and the largest top is 40, so a top of 10 puts the thumb
    // 50 below the track's top, from 250 down to 150.
    const LONG offset = travel * s.top / std::max(1, MaxTop(hwnd, s));
    thumb = RECTL{track.xLeft, track.yTop - offset - length, track.xRight, track.yTop - offset};
}

void Paint(HWND hwnd, HelpTextState& s) {
    LayOut(hwnd, s);
    RECTL track{}, thumb{};
    ScrollBar(hwnd, s, track, thumb);
    struct Drawn {
        RECTL rect;
        std::string text;
        int link;
    };
    std::vector<Drawn> drawn;
    const int visible = VisibleLines(hwnd);
    for (int i = s.top; i < static_cast<int>(s.lines.size()) && i < s.top + visible; ++i) {
        for (const Piece& p : s.lines[static_cast<size_t>(i)].pieces) {
            drawn.push_back({PieceRect(hwnd, s, i, p), p.text, p.link});
        }
    }
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    if (Painter* painter = PainterFromPS(hps)) {
        const RECTL all{0, 0, painter->Width(), painter->Height()};
        painter->Fill(all, theme::kFieldBackground);
        const gfx::Font& font = gfx::Font::System();
        for (const Drawn& d : drawn) {
            // Goes up from the bottom of the line by the spare unit and the descender; this must
            // match the sum in LineHeight.
            const LONG baseline = d.rect.yBottom + font.Descender() + gfx::Scaled(1);
            std::string trimmed = d.text;
            while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
            if (d.link < 0) {
                painter->Text(d.rect.xLeft, baseline, trimmed, theme::kWindowText);
                continue;
            }
            painter->Text(d.rect.xLeft, baseline, trimmed, kLinkColour);
            painter->Line(d.rect.xLeft, baseline - 1, d.rect.xRight - 1, baseline - 1, kLinkColour);
            if (s.focused && d.link == s.focusLink) {
                painter->FocusRect({d.rect.xLeft - 2, d.rect.yBottom, d.rect.xRight + 2, d.rect.yTop});
            }
        }
        if (thumb.yTop > thumb.yBottom) {
            painter->Fill(track, theme::kScrollTrack);
            painter->Fill(thumb, theme::kDialogFace);
            painter->Bevel(thumb, true, gfx::Scaled(theme::kButtonBevelWidth));
        }
        // Drawn last, so the sunken border lies over the edges of the scroll bar as well.
        painter->Bevel(all, false, gfx::Scaled(theme::kFieldBevelWidth));
    }
    WinEndPaint(hps);
}

void FocusLink(HWND hwnd, HelpTextState& s, int link) {
    s.focusLink = link;
    if (link >= 0) {
        const int line = LineOfLink(s, link);
        if (line < s.top) ScrollTo(hwnd, s, line);
        if (line >= s.top + VisibleLines(hwnd)) ScrollTo(hwnd, s, line - VisibleLines(hwnd) + 1);
    }
    // Needed even after ScrollTo, which does not repaint when the top stays the same, while the
    // focus frame has moved.
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

void Follow(HWND hwnd, const HelpTextState& s, int link) {
    if (link < 0 || static_cast<size_t>(link) >= s.links.size()) return;
    HWND owner = ControlOwner(hwnd);
    if (!owner) return;
    // Posted, not sent: the owner may answer by setting a new text, which rebuilds the lines and
    // links that the calling key or mouse handler is still using.
    WinPostMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), kHelpLinkChosen),
               MPFROMLONG(s.links[static_cast<size_t>(link)]));
}

bool OnKey(HWND hwnd, HelpTextState& s, USHORT flags, USHORT vk) {
    // A false result hands the key to default processing, which passes it on to the owner; that is
    // how Tab past the last link, Esc or Alt keys get to the viewer.
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY) || (flags & (KC_ALT | KC_CTRL))) return false;
    // One line less than a full view, so the last line read stays visible after paging: 20 visible
    // lines move by 19.
    const int page = std::max(1, VisibleLines(hwnd) - 1);
    const int links = static_cast<int>(s.links.size());
    switch (vk) {
        case VK_UP:
            ScrollTo(hwnd, s, s.top - 1);
            return true;
        case VK_DOWN:
            ScrollTo(hwnd, s, s.top + 1);
            return true;
        case VK_PAGEUP:
            ScrollTo(hwnd, s, s.top - page);
            return true;
        case VK_PAGEDOWN:
            ScrollTo(hwnd, s, s.top + page);
            return true;
        case VK_HOME:
            ScrollTo(hwnd, s, 0);
            return true;
        case VK_END:
            ScrollTo(hwnd, s, MaxTop(hwnd, s));
            return true;
        case VK_TAB:
        case VK_BACKTAB: {
            // Through the links; past the last one the focus goes on.
            const bool back = vk == VK_BACKTAB || (flags & KC_SHIFT);
            // With three links, Tab goes from -1 through 0, 1 and 2 and then leaves; Shift+Tab
            // enters at 2 and leaves after 0. Without links both leave at once.
            const int next = back ? (s.focusLink < 0 ? links - 1 : s.focusLink - 1) : s.focusLink + 1;
            if (next < 0 || next >= links) {
                // Forgotten on leaving, so the next Tab into the text starts from an end again.
                s.focusLink = -1;
                WinInvalidateRect(hwnd, nullptr, FALSE);
                return false;
            }
            FocusLink(hwnd, s, next);
            return true;
        }
        case VK_NEWLINE:
        case VK_ENTER:
        case VK_SPACE:
            if (s.focusLink < 0) return false;
            Follow(hwnd, s, s.focusLink);
            return true;
        default:
            return false;
    }
}

void OnPress(HWND hwnd, HelpTextState& s, LONG x, LONG y) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    RECTL track{}, thumb{};
    ScrollBar(hwnd, s, track, thumb);
    // An empty thumb means there is no bar, and a press in that strip goes on to the links. A
    // press above or below the thumb moves by a page.
    if (thumb.yTop > thumb.yBottom && x >= track.xLeft) {
        const int page = std::max(1, VisibleLines(hwnd) - 1);
        if (y >= thumb.yTop) {
            ScrollTo(hwnd, s, s.top - page);
        } else if (y < thumb.yBottom) {
            ScrollTo(hwnd, s, s.top + page);
        } else {
            s.draggingThumb = true;
            // Kept as a distance below the thumb's top, so the thumb does not jump to the pointer
            // when the drag begins.
            s.thumbGrab = thumb.yTop - y;
        }
        return;
    }
    const int visible = VisibleLines(hwnd);
    for (int i = s.top; i < static_cast<int>(s.lines.size()) && i < s.top + visible; ++i) {
        for (const Piece& p : s.lines[static_cast<size_t>(i)].pieces) {
            const RECTL r = PieceRect(hwnd, s, i, p);
            if (p.link >= 0 && x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) {
                FocusLink(hwnd, s, p.link);
                Follow(hwnd, s, p.link);
                return;
            }
        }
    }
}

void OnDrag(HWND hwnd, HelpTextState& s, LONG y) {
    if (!s.draggingThumb) return;
    RECTL track{}, thumb{};
    ScrollBar(hwnd, s, track, thumb);
    const LONG length = thumb.yTop - thumb.yBottom;
    const LONG travel = (track.yTop - track.yBottom) - length;
    if (travel <= 0) return;
    const LONG offset = std::clamp<LONG>(track.yTop - (y + s.thumbGrab), 0, travel);
    // Reverses the sum in ScrollBar; half the travel is added to round to the nearest line. With
    // travel 200 and a largest top of 40, an offset of 99 gives 4060 / 200 = 20, where plain
    // division would give 19.
    ScrollTo(hwnd, s, static_cast<int>((offset * MaxTop(hwnd, s) + travel / 2) / travel));
}

MRESULT HelpTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlState(hwnd, std::make_unique<HelpTextState>());
        return nullptr;
    }
    auto* s = ControlStateOf<HelpTextState>(hwnd);
    // Messages that arrive before WM_CREATE has set the state find none and get default
    // processing.
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Read as signed, since the pointer can be left of or below the window. They mean something
    // only for the mouse messages.
    const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    switch (msg) {
        case WM_SETWINDOWTEXT: {
            // Default processing has to store the text first, because the next line reads it back
            // from the window.
            MRESULT stored = WinDefWindowProc(hwnd, msg, mp1, mp2);
            SetText(hwnd, *s, WindowText(hwnd));
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return stored;
        }
        case WM_SIZE:
            s->laidOutWidth = -1;
            LayOut(hwnd, *s);
            // A wider or taller window lowers the largest top, so the old one could leave empty
            // space below the text.
            s->top = std::min(s->top, MaxTop(hwnd, *s));
            return nullptr;
        case WM_PAINT:
            Paint(hwnd, *s);
            return nullptr;
        case WM_SETFOCUS:
            s->focused = SHORT1FROMMP(mp2) != 0;
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return nullptr;
        case WM_CHAR:
            if (OnKey(hwnd, *s, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_MOUSEWHEEL:
            // A positive count scrolls up: a count of 1 takes the top from 10 to 7.
            ScrollTo(hwnd, *s, s->top - static_cast<SHORT>(SHORT1FROMMP(mp2)) * kWheelLines);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            OnPress(hwnd, *s, x, y);
            return MRFROMLONG(TRUE);
        case WM_MOUSEMOVE:
            OnDrag(hwnd, *s, y);
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
            s->draggingThumb = false;
            return MRFROMLONG(TRUE);
        case HTM_QUERYTOPLINE:
            return MRFROMLONG(s->top);
        case HTM_QUERYLINECOUNT:
            LayOut(hwnd, *s);
            return MRFROMLONG(static_cast<LONG>(s->lines.size()));
        case HTM_QUERYFOCUSLINK:
            return MRFROMLONG(s->focusLink);
        case HTM_QUERYLINKRECT: {
            const int link = static_cast<int>(LONGFROMMP(mp1));
            auto* out = static_cast<RECTL*>(PVOIDFROMMP(mp2));
            // The rectangle depends on the wrapping, so the layout is brought up to date first.
            // For an unknown link or a null pointer the answer is FALSE and nothing is written.
            LayOut(hwnd, *s);
            for (size_t i = 0; out && i < s->lines.size(); ++i) {
                for (const Piece& p : s->lines[i].pieces) {
                    if (p.link == link) {
                        *out = PieceRect(hwnd, *s, static_cast<int>(i), p);
                        return MRFROMLONG(TRUE);
                    }
                }
            }
            return MRFROMLONG(FALSE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// CS_SIZEREDRAW repaints the whole window when its size changes, which is why the WM_SIZE case
// does not invalidate anything itself.
void RegisterHelpTextClassLocked() { RegisterClassLocked(WindowClass{kHelpTextClass, HelpTextProc, CS_SIZEREDRAW, 0}); }

}  // namespace pm
