// SPDX-License-Identifier: Apache-2.0
// The list box: a column of texts with at most one selected, scrolled by its
// own scroll bars, worked by keyboard and mouse; it tells its owner what the
// user did with WM_CONTROL notifications.
#include "pm/controls.h"
#include "pm/core.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/gfx/utf8.h"
#include "pm/listbox_items.h"
#include "pm/text_cut.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace pm {

namespace {

constexpr LONG kNoItem = LIT_NONE;
constexpr LONG kWheelRows = 3;  // rows scrolled per wheel step
// Letters typed within this time of the one before go on the same prefix.
constexpr ULONG kTypeAheadMs = 1000;

struct ListBoxState : ControlState {
    ItemList items;
    LONG selected = kNoItem;
    LONG top = 0;              // the item in the first row
    LONG scrollX = 0;          // pixels scrolled to the left, with LS_HORZSCROLL
    LONG widest = 0;           // the widest text in pixels, with LS_HORZSCROLL
    bool widestStale = false;  // the widest item went: measure them all again
    bool focused = false;
    // Type-ahead: the letters typed in quick succession, and when the last came.
    std::string typed;
    ULONG typedAt = 0;
    // The system font, or the one its presentation parameter names.
    const gfx::Font* font = &gfx::Font::System();
    // What the pressed button holds until it is released.
    enum class Grip { None, Items, VerticalThumb, HorizontalThumb } grip = Grip::None;
    LONG gripOffset = 0;  // from the thumb's start to where the pointer took it
};

ListBoxState* StateOf(HWND hwnd) { return ControlStateOf<ListBoxState>(hwnd); }

// ---- Geometry -----------------------------------------------------------------

LONG BorderWidth() { return gfx::Scaled(2); }
LONG ScrollBarWidth() { return gfx::Scaled(16); }
LONG TextMargin() { return gfx::Scaled(3); }
LONG RowHeight(const ListBoxState& s) { return s.font->MaxBaselineExt() + 2 * gfx::Scaled(1); }
// An item is shown with its control characters and stray bytes as escapes:
// a name must be read as it is, byte for byte.
LONG TextWidth(const ListBoxState& s, std::string_view text) {
    return gfx::IsVisibleAsIs(text) ? s.font->TextWidth(text) : s.font->TextWidth(gfx::VisibleText(text));
}
LONG SidewaysStep(const ListBoxState& s) { return s.font->AverageCharWidth() * 2; }
bool HasHorizontalScroll(HWND hwnd) { return (WinQueryWindowULong(hwnd, QWL_STYLE) & LS_HORZSCROLL) != 0; }

// A scroll bar along one axis: where it is and what it shows. Offsets along
// the track run from its top (vertical) or left (horizontal) end.
struct ScrollBar {
    RECTL rect{};
    bool vertical = true;
    LONG total = 0;     // items, or pixels of the widest text
    LONG visible = 0;   // of those, how many fit
    LONG position = 0;  // the first one shown

    // Capping each button at half the bar keeps the two from overlapping. A bar 20 long and 16
    // wide gets two buttons of 10 and a track of 0, and then CanScroll is false.
    LONG ButtonLength() const {
        return vertical ? std::min(ScrollBarWidth(), (rect.yTop - rect.yBottom) / 2)
                        : std::min(ScrollBarWidth(), (rect.xRight - rect.xLeft) / 2);
    }
    LONG TrackLength() const {
        LONG length = vertical ? rect.yTop - rect.yBottom : rect.xRight - rect.xLeft;
        return std::max<LONG>(0, length - 2 * ButtonLength());
    }
    LONG MaxPosition() const { return std::max<LONG>(0, total - visible); }
    bool CanScroll() const { return MaxPosition() > 0 && TrackLength() > 0; }
    // The thumb takes the share of the track that the visible part has of the total: a track of
    // 100 with 10 of 40 items showing gives 25. Long lists would shrink it to nothing, so it has a
    // minimum, itself limited to the track so that the clamp's bounds stay in order. The product
    // is formed in long long to avoid overflow.
    LONG ThumbLength() const {
        LONG track = TrackLength();
        LONG proportional = static_cast<LONG>(static_cast<long long>(track) * visible / std::max<LONG>(1, total));
        return std::clamp<LONG>(proportional, std::min<LONG>(track, gfx::Scaled(10)), track);
    }
    // Maps the position onto the room the thumb can move in. With a track of 100 and a thumb of 25
    // the room is 75, so position 15 of at most 30 starts at 37, rounded down.
    LONG ThumbStart() const {
        LONG room = TrackLength() - ThumbLength();
        return MaxPosition() ? static_cast<LONG>(static_cast<long long>(room) * position / MaxPosition()) : 0;
    }
    // The position that puts the thumb's start at this offset.
    LONG PositionAt(LONG thumbStart) const {
        // Adding half the room rounds to the nearest position, which undoes the rounding down in
        // ThumbStart. With room 75 and a maximum of 30, offset 37 gives (1110 + 37) / 75 = 15;
        // without the half it would give 14, and taking the thumb without moving it would scroll
        // the list. A thumb that fills the track has no room, and returning early avoids dividing
        // by zero.
        LONG room = TrackLength() - ThumbLength();
        if (room <= 0) return 0;
        long long p = (static_cast<long long>(std::clamp<LONG>(thumbStart, 0, room)) * MaxPosition() + room / 2) / room;
        return static_cast<LONG>(p);
    }
    // The offset along the track of a point in the window.
    LONG TrackOffset(LONG x, LONG y) const {
        // Window y grows upwards while the offset grows downwards. The top edge is exclusive,
        // hence the 1: with yTop 200 and a button of 16, the track's first pixel is y 183 and has
        // offset 0.
        return vertical ? (rect.yTop - ButtonLength() - 1) - y : x - (rect.xLeft + ButtonLength());
    }
    // The two buttons and the thumb, in window coordinates.
    RECTL BackButton() const {  // up or left, towards the start
        return vertical ? RECTL{rect.xLeft, rect.yTop - ButtonLength(), rect.xRight, rect.yTop}
                        : RECTL{rect.xLeft, rect.yBottom, rect.xLeft + ButtonLength(), rect.yTop};
    }
    RECTL ForwardButton() const {  // down or right
        return vertical ? RECTL{rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + ButtonLength()}
                        : RECTL{rect.xRight - ButtonLength(), rect.yBottom, rect.xRight, rect.yTop};
    }
    // For a vertical bar the offsets are subtracted from the top of the track, so the thumb's end
    // becomes the lower edge of the rectangle.
    RECTL Thumb() const {
        LONG start = ThumbStart();
        LONG end = start + ThumbLength();
        return vertical ? RECTL{rect.xLeft, rect.yTop - ButtonLength() - end, rect.xRight,
                                rect.yTop - ButtonLength() - start}
                        : RECTL{rect.xLeft + ButtonLength() + start, rect.yBottom, rect.xLeft + ButtonLength() + end,
                                rect.yTop};
    }
};

struct Layout {
    RECTL window{};
    RECTL items{};  // the rows
    LONG rowHeight = 1;
    LONG rows = 1;  // whole rows that fit, at least one
    ScrollBar vertical;
    bool hasHorizontal = false;
    ScrollBar horizontal;
};

// Right and top edges are excluded, so a point on the line between two adjoining rectangles
// belongs to just one of them.
bool Contains(const RECTL& r, LONG x, LONG y) { return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop; }

LONG ItemCount(const ListBoxState& s) { return static_cast<LONG>(s.items.Size()); }

void RefreshWidest(ListBoxState& s) {
    if (!s.widestStale) return;
    LONG widest = 0;
    s.items.ForEach([&](const std::string& text) { widest = std::max(widest, TextWidth(s, text)); });
    s.widest = widest;
    s.widestStale = false;
}

// The window's rectangle less its border.
RECTL InsideBorder(HWND hwnd) {
    // The lower bounds keep the rectangle from turning inside out when the window is smaller than
    // its two borders; it becomes empty instead.
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    LONG border = BorderWidth();
    return RECTL{r.xLeft + border, r.yBottom + border, std::max(r.xLeft + border, r.xRight - border),
                 std::max(r.yBottom + border, r.yTop - border)};
}

// Where the rows go: inside the border, beside the scroll bars.
RECTL ItemsRect(HWND hwnd) {
    // Room for the vertical bar is always taken, even when all items fit, so the rows keep their
    // width as items come and go. The horizontal bar takes room only with LS_HORZSCROLL.
    RECTL inside = InsideBorder(hwnd);
    LONG bar = ScrollBarWidth();
    LONG bottom = std::min(inside.yTop, inside.yBottom + (HasHorizontalScroll(hwnd) ? bar : 0));
    return RECTL{inside.xLeft, bottom, std::max(inside.xLeft, inside.xRight - bar), inside.yTop};
}

LONG WholeRows(const ListBoxState& s, const RECTL& items) {
    return std::max<LONG>(1, (items.yTop - items.yBottom) / RowHeight(s));
}

Layout LayoutOf(HWND hwnd, ListBoxState& s) {
    Layout l;
    WinQueryWindowRect(hwnd, &l.window);
    RECTL inside = InsideBorder(hwnd);
    l.hasHorizontal = HasHorizontalScroll(hwnd);
    l.items = ItemsRect(hwnd);
    l.rowHeight = RowHeight(s);
    l.rows = WholeRows(s, l.items);

    l.vertical.rect = RECTL{l.items.xRight, l.items.yBottom, inside.xRight, inside.yTop};
    l.vertical.vertical = true;
    l.vertical.total = ItemCount(s);
    l.vertical.visible = l.rows;
    l.vertical.position = s.top;
    if (l.hasHorizontal) {
        RefreshWidest(s);
        l.horizontal.rect = RECTL{inside.xLeft, inside.yBottom, l.items.xRight, l.items.yBottom};
        l.horizontal.vertical = false;
        l.horizontal.total = s.widest + 2 * TextMargin();
        l.horizontal.visible = l.items.xRight - l.items.xLeft;
        l.horizontal.position = s.scrollX;
    }
    return l;
}

// Row 0 is at the top, where y is largest: with yTop 198 and rows of 18, row 0 spans 180 to 198
// and row 1 spans 162 to 180.
RECTL RowRect(const Layout& l, LONG row) {
    return RECTL{l.items.xLeft, l.items.yTop - (row + 1) * l.rowHeight, l.items.xRight,
                 l.items.yTop - row * l.rowHeight};
}

// ---- State changes --------------------------------------------------------------

void Redraw(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// The owner's answer to the notification.
MRESULT Notify(HWND hwnd, USHORT code) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (!owner) return nullptr;
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), code), MPFROMHWND(hwnd));
}

// The last item may not rise above the bottom whole row: 10 items in 4 rows allow a top of at most
// 6. When all items fit, the top is 0.
void ClampTop(ListBoxState& s, LONG rows) {
    s.top = std::clamp<LONG>(s.top, 0, std::max<LONG>(0, ItemCount(s) - rows));
}

// Keeps the scroll positions inside what the items allow.
void ClampScroll(ListBoxState& s, const Layout& l) {
    ClampTop(s, l.rows);
    s.scrollX = l.hasHorizontal ? std::clamp<LONG>(s.scrollX, 0, l.horizontal.MaxPosition()) : 0;
}

// Callers may pass a position out of range, such as a page before the start, since it is clamped
// here. A repaint is asked for only if the top really moved.
void ScrollTo(HWND hwnd, ListBoxState& s, LONG top) {
    Layout l = LayoutOf(hwnd, s);
    LONG old = s.top;
    s.top = top;
    ClampScroll(s, l);
    if (s.top != old) Redraw(hwnd);
}

void ScrollXTo(HWND hwnd, ListBoxState& s, LONG x) {
    Layout l = LayoutOf(hwnd, s);
    LONG old = s.scrollX;
    s.scrollX = x;
    ClampScroll(s, l);
    if (s.scrollX != old) Redraw(hwnd);
}

// Scrolls as little as needed. With top 3 and 5 rows, item 9 moves the top to 5 and so lands in
// the last whole row, item 2 moves it to 2, and items 3 to 7 move nothing.
void ScrollIntoView(HWND hwnd, ListBoxState& s, LONG index) {
    Layout l = LayoutOf(hwnd, s);
    if (index < s.top) {
        ScrollTo(hwnd, s, index);
    } else if (index >= s.top + l.rows) {
        ScrollTo(hwnd, s, index - l.rows + 1);
    }
}

// Selects the item (or none) and shows it. The owner hears of it when
// `notify` says so; the notification comes last, since the owner may change
// or even destroy the list box in answer.
void Select(HWND hwnd, ListBoxState& s, LONG index, bool notify) {
    if (index != s.selected) Redraw(hwnd);
    s.selected = index;
    if (index != kNoItem) ScrollIntoView(hwnd, s, index);
    if (notify) Notify(hwnd, LN_SELECT);
}

// ---- Messages from the program ----------------------------------------------------

bool ValidIndex(const ListBoxState& s, LONG index) { return index >= 0 && index < ItemCount(s); }

// Before an item's text goes: when it was the widest, the next paint measures
// the rest again.
void ForgetWidth(HWND hwnd, ListBoxState& s, LONG index) {
    if (HasHorizontalScroll(hwnd) && TextWidth(s, s.items.At(static_cast<std::size_t>(index))) >= s.widest) {
        s.widestStale = true;
    }
}

MRESULT InsertItem(HWND hwnd, ListBoxState& s, SHORT where, const char* text) {
    if (!text) return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
    LONG index = 0;
    try {
        if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
            index = static_cast<LONG>(s.items.InsertSorted(text, where == LIT_SORTDESCENDING));
        } else if (where == LIT_END) {
            index = ItemCount(s);
            s.items.Insert(s.items.Size(), text);
        } else if (where >= 0 && where <= ItemCount(s)) {
            index = where;
            s.items.Insert(static_cast<std::size_t>(where), text);
        } else {
            return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
        }
    } catch (const std::bad_alloc&) {
        return MRFROMLONG(static_cast<ULONG>(LIT_MEMERROR));
    }
    if (s.selected != kNoItem && index <= s.selected) ++s.selected;
    if (HasHorizontalScroll(hwnd)) s.widest = std::max(s.widest, TextWidth(s, text));
    Redraw(hwnd);
    return MRFROMLONG(static_cast<ULONG>(index));
}

MRESULT DeleteItem(HWND hwnd, ListBoxState& s, LONG index) {
    if (!ValidIndex(s, index)) return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
    ForgetWidth(hwnd, s, index);
    s.items.Erase(static_cast<std::size_t>(index));
    if (index == s.selected) {
        s.selected = kNoItem;
    } else if (index < s.selected) {
        --s.selected;
    }
    // The horizontal position waits for the next paint, which measures anew.
    ClampTop(s, WholeRows(s, ItemsRect(hwnd)));
    Redraw(hwnd);
    return MRFROMLONG(static_cast<ULONG>(ItemCount(s)));
}

// The size counts the terminating zero but the result does not: a size of 5 returns at most 4
// bytes of text. A bad index still leaves an empty string in the buffer.
MRESULT QueryItemText(const ListBoxState& s, LONG index, USHORT size, char* buffer) {
    if (!buffer || size == 0) return MRFROMLONG(0);
    if (!ValidIndex(s, index)) {
        buffer[0] = '\0';
        return MRFROMLONG(0);
    }
    const std::string& text = s.items.At(static_cast<std::size_t>(index));
    std::size_t length = CutLength(text, static_cast<std::size_t>(size) - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return MRFROMLONG(static_cast<ULONG>(length));
}

// ---- Keyboard and mouse ---------------------------------------------------------

bool IsNavigationKey(USHORT vk, ULONG style) {
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
        case VK_PAGEUP:
        case VK_PAGEDOWN:
        case VK_HOME:
        case VK_END:
            return true;
        case VK_LEFT:
        case VK_RIGHT:
            return (style & LS_HORZSCROLL) != 0;
        default:
            return false;
    }
}

void HandleKey(HWND hwnd, ListBoxState& s, USHORT vk) {
    Layout l = LayoutOf(hwnd, s);
    LONG count = ItemCount(s);
    if (vk == VK_LEFT || vk == VK_RIGHT) {
        LONG step = SidewaysStep(s);
        ScrollXTo(hwnd, s, s.scrollX + (vk == VK_LEFT ? -step : step));
        return;
    }
    if (count == 0) return;
    LONG page = std::max<LONG>(1, l.rows - 1);
    // Without a selection the first row shown is where moving starts.
    LONG from = s.selected != kNoItem ? s.selected : s.top;
    LONG to = from;
    switch (vk) {
        case VK_UP:
            to = s.selected != kNoItem ? from - 1 : from;
            break;
        case VK_DOWN:
            to = s.selected != kNoItem ? from + 1 : from;
            break;
        case VK_PAGEUP:
            to = from - page;
            break;
        case VK_PAGEDOWN:
            to = from + page;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = count - 1;
            break;
        default:
            return;
    }
    to = std::clamp<LONG>(to, 0, count - 1);
    if (to != s.selected) {
        Select(hwnd, s, to, true);
    } else {
        ScrollIntoView(hwnd, s, to);
    }
}

bool BeginsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           CompareIgnoringCase(std::string_view(text).substr(0, prefix.size()), prefix) == 0;
}

// Type-ahead, as file managers do it: letters typed in quick succession
// (each within kTypeAheadMs of the one before, by the keys' own message
// times) pick the first item from the selected one on that begins with all
// of them; a pause starts a new prefix. A prefix of one letter, or of one
// letter typed again and again that no item begins with, steps to the next
// item beginning with that letter.
void TypeAhead(HWND hwnd, ListBoxState& s, unsigned char typed, ULONG time) {
    const bool goesOn = !s.typed.empty() && time - s.typedAt <= kTypeAheadMs;
    s.typedAt = time;
    if (!goesOn) s.typed.clear();
    s.typed.push_back(static_cast<char>(typed));
    if (s.items.Empty()) return;
    const std::size_t count = s.items.Size();
    const std::size_t selected = s.selected == kNoItem ? count : static_cast<std::size_t>(s.selected);
    // From `start` round the list once.
    auto search = [&](std::string_view prefix, std::size_t start) {
        return s.items.FindFrom(start, [&](const std::string& text) { return BeginsWith(text, prefix); });
    };
    std::size_t found = ItemList::kNotFound;
    if (s.typed.size() > 1) found = search(s.typed, selected == count ? 0 : selected);
    const std::string_view first = std::string_view(s.typed).substr(0, 1);
    bool oneLetter = true;
    for (std::size_t i = 1; i < s.typed.size(); ++i) {
        oneLetter = oneLetter && CompareIgnoringCase(std::string_view(s.typed).substr(i, 1), first) == 0;
    }
    if (found == ItemList::kNotFound && oneLetter) {
        found = search(first, selected == count ? 0 : (selected + 1) % count);
    }
    if (found == ItemList::kNotFound || static_cast<LONG>(found) == s.selected) return;
    Select(hwnd, s, static_cast<LONG>(found), true);
}

MRESULT HandleChar(HWND hwnd, ListBoxState& s, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    USHORT character = SHORT1FROMMP(mp2);
    USHORT vk = SHORT2FROMMP(mp2);
    ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    if (style & WS_DISABLED) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_ALT) && (vk == VK_NEWLINE || vk == VK_ENTER)) {
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        // The owner answers LN_ENTER with TRUE when it did something with
        // the Enter (a directory list opens the entry). An owner that leaves
        // it alone answers FALSE, as every window does to a notification it
        // ignores, and the key goes on to the dialog, whose default button
        // it presses. Only the key is passed on: the Enter of a double click
        // stays the list's.
        if (LONGFROMMR(Notify(hwnd, LN_ENTER)) != 0 || !WinIsWindow(0, hwnd)) return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    }
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_ALT) && IsNavigationKey(vk, style)) {
        if (!(flags & KC_KEYUP)) HandleKey(hwnd, s, vk);
        return MRFROMLONG(TRUE);
    }
    if ((flags & KC_CHAR) && !(flags & (KC_VIRTUALKEY | KC_CTRL | KC_ALT)) && character > ' ') {
        if (!(flags & KC_KEYUP)) TypeAhead(hwnd, s, static_cast<unsigned char>(character), WinQueryMsgTime(0));
        return MRFROMLONG(TRUE);
    }
    // Tab, Esc, F-keys, mnemonics: for the dialog.
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

// The item under a point of the rows; with `clampToItems` a point above or
// below the rows names the item just beyond them (dragging scrolls).
LONG ItemAt(const Layout& l, const ListBoxState& s, LONG y, bool clampToItems) {
    LONG count = ItemCount(s);
    if (count == 0) return kNoItem;
    LONG index;
    // A drag outside the rows names the item one beyond the edge, so each move event scrolls by
    // one row: with top 3 and 5 rows, a point below gives item 8, and selecting it makes the top
    // 4.
    if (y >= l.items.yTop) {
        index = s.top - 1;
    } else if (y < l.items.yBottom) {
        index = s.top + l.rows;
    } else {
        // The top edge is exclusive, hence the 1. With yTop 198, rows of 18 and top 3, y 180 gives
        // item 3 and y 179 gives item 4. A part row at the bottom can be hit too.
        index = s.top + (l.items.yTop - 1 - y) / l.rowHeight;
    }
    if (clampToItems) return std::clamp<LONG>(index, 0, count - 1);
    return (index >= 0 && index < count) ? index : kNoItem;
}

// A press on a scroll bar: the buttons step, the track pages, the thumb is taken.
void PressScrollBar(HWND hwnd, ListBoxState& s, const ScrollBar& bar, LONG x, LONG y, LONG step) {
    // When everything fits, the press does nothing and takes no grip, so later moves are ignored
    // as well.
    if (!bar.CanScroll()) return;
    LONG position = bar.position;
    // A page leaves an overlap with the old view, one row vertically or one step horizontally: 200
    // visible pixels with a step of 12 page by 188.
    LONG page = std::max<LONG>(1, bar.vertical ? bar.visible - 1 : bar.visible - step);
    if (Contains(bar.BackButton(), x, y)) {
        position -= step;
    } else if (Contains(bar.ForwardButton(), x, y)) {
        position += step;
    } else {
        LONG offset = bar.TrackOffset(x, y);
        LONG thumbStart = bar.ThumbStart();
        if (offset < thumbStart) {
            position -= page;
        } else if (offset >= thumbStart + bar.ThumbLength()) {
            position += page;
        } else {
            s.grip = bar.vertical ? ListBoxState::Grip::VerticalThumb : ListBoxState::Grip::HorizontalThumb;
            // Remembering where in the thumb the press fell keeps it from jumping to the pointer:
            // a thumb starting at 37 and taken at offset 40 keeps 3, which MouseMove subtracts
            // again.
            s.gripOffset = offset - thumbStart;
            return;
        }
    }
    if (bar.vertical) {
        ScrollTo(hwnd, s, position);
    } else {
        ScrollXTo(hwnd, s, position);
    }
}

void ButtonDown(HWND hwnd, ListBoxState& s, LONG x, LONG y, bool doubleClick) {
    Layout l = LayoutOf(hwnd, s);
    s.grip = ListBoxState::Grip::None;
    if (Contains(l.items, x, y)) {
        s.grip = ListBoxState::Grip::Items;
        LONG index = ItemAt(l, s, y, false);
        if (index == kNoItem) return;
        // The first click of a double click has selected the item already.
        if (!doubleClick || index != s.selected) Select(hwnd, s, index, true);
        if (doubleClick && StateOf(hwnd)) Notify(hwnd, LN_ENTER);
    } else if (Contains(l.vertical.rect, x, y)) {
        PressScrollBar(hwnd, s, l.vertical, x, y, 1);
    } else if (l.hasHorizontal && Contains(l.horizontal.rect, x, y)) {
        PressScrollBar(hwnd, s, l.horizontal, x, y, SidewaysStep(s));
    }
}

// Moves matter only while a grip is held. Dragging over items selects as it goes, but moving
// within the same row sends no further notification.
void MouseMove(HWND hwnd, ListBoxState& s, LONG x, LONG y) {
    Layout l = LayoutOf(hwnd, s);
    switch (s.grip) {
        case ListBoxState::Grip::Items: {
            LONG index = ItemAt(l, s, y, true);
            if (index != kNoItem && index != s.selected) Select(hwnd, s, index, true);
            break;
        }
        case ListBoxState::Grip::VerticalThumb:
            ScrollTo(hwnd, s, l.vertical.PositionAt(l.vertical.TrackOffset(x, y) - s.gripOffset));
            break;
        case ListBoxState::Grip::HorizontalThumb:
            ScrollXTo(hwnd, s, l.horizontal.PositionAt(l.horizontal.TrackOffset(x, y) - s.gripOffset));
            break;
        case ListBoxState::Grip::None:
            break;
    }
}

// ---- Painting -------------------------------------------------------------------

void PaintScrollBar(Painter& p, const ScrollBar& bar, bool enabled) {
    p.Fill(bar.rect, theme::kScrollTrack);
    bool active = enabled && bar.CanScroll();
    gfx::Rgb arrow = active ? theme::kWindowText : theme::kDisabledText;
    LONG inset = gfx::Scaled(2);
    for (bool back : {true, false}) {
        RECTL button = back ? bar.BackButton() : bar.ForwardButton();
        p.Fill(button, theme::kDialogFace);
        p.Bevel(button, true, 1);
        RECTL inner{button.xLeft + inset, button.yBottom + inset, button.xRight - inset, button.yTop - inset};
        ArrowDirection direction = bar.vertical ? (back ? ArrowDirection::Up : ArrowDirection::Down)
                                                : (back ? ArrowDirection::Left : ArrowDirection::Right);
        p.Arrow(inner, direction, arrow);
    }
    if (active) {
        RECTL thumb = bar.Thumb();
        p.Fill(thumb, theme::kDialogFace);
        p.Bevel(thumb, true, 1);
    }
}

void Paint(HWND hwnd, ListBoxState& s, Painter& p) {
    Layout l = LayoutOf(hwnd, s);
    p.SetFont(*s.font);
    ClampScroll(s, l);
    bool enabled = WinIsWindowEnabled(hwnd);
    p.Fill(l.items, theme::kFieldBackground);

    p.SetClip(l.items);
    LONG count = ItemCount(s);
    for (LONG row = 0; row <= l.rows && s.top + row < count; ++row) {
        LONG index = s.top + row;
        RECTL r = RowRect(l, row);
        gfx::Rgb text = enabled ? theme::kWindowText : theme::kDisabledText;
        if (index == s.selected) {
            p.Fill(r, enabled ? theme::kSelectionBackground : theme::kShadowEdge);
            text = theme::kSelectionText;
        }
        p.Text(r.xLeft + TextMargin() - s.scrollX, p.CenteredBaseline(r),
               gfx::VisibleText(s.items.At(static_cast<std::size_t>(index))), text);
    }
    if (s.focused) {
        bool selectionShown = s.selected >= s.top && s.selected < s.top + l.rows + 1;
        if (selectionShown) {
            p.FocusRect(RowRect(l, s.selected - s.top), theme::kSelectionText);
        } else {
            p.FocusRect(l.items);
        }
    }
    p.ResetClip();

    PaintScrollBar(p, l.vertical, enabled);
    if (l.hasHorizontal) {
        PaintScrollBar(p, l.horizontal, enabled);
        p.Fill(RECTL{l.vertical.rect.xLeft, l.horizontal.rect.yBottom, l.vertical.rect.xRight, l.horizontal.rect.yTop},
               theme::kDialogFace);
    }
    p.Bevel(l.window, false, BorderWidth());
}

MRESULT ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlState(hwnd, std::make_unique<ListBoxState>());
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    ListBoxState* s = StateOf(hwnd);
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    switch (msg) {
        case LM_INSERTITEM:
            return InsertItem(hwnd, *s, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                              static_cast<const char*>(PVOIDFROMMP(mp2)));
        case LM_DELETEITEM:
            return DeleteItem(hwnd, *s, index);
        case LM_DELETEALL:
            s->items.Clear();
            s->selected = kNoItem;
            s->top = 0;
            s->scrollX = 0;
            s->widest = 0;
            s->widestStale = false;
            Redraw(hwnd);
            return MRFROMLONG(TRUE);
        case LM_QUERYITEMCOUNT:
            return MRFROMLONG(static_cast<ULONG>(ItemCount(*s)));
        case LM_SELECTITEM: {
            bool select = LONGFROMMP(mp2) != 0;
            if (index == LIT_NONE || (!select && index == s->selected)) {
                bool had = s->selected != kNoItem;
                Select(hwnd, *s, kNoItem, had);
                return MRFROMLONG(TRUE);
            }
            if (!ValidIndex(*s, index)) return MRFROMLONG(FALSE);
            if (select) Select(hwnd, *s, index, true);
            return MRFROMLONG(TRUE);
        }
        case LM_QUERYSELECTION:
            // One selection at most, so the starting point does not matter.
            return MRFROMLONG(static_cast<ULONG>(s->selected));
        case LM_QUERYITEMTEXTLENGTH:
            if (!ValidIndex(*s, index)) return MRFROMLONG(static_cast<ULONG>(LIT_ERROR));
            return MRFROMLONG(static_cast<ULONG>(s->items.At(static_cast<std::size_t>(index)).size()));
        case LM_QUERYITEMTEXT:
            return QueryItemText(*s, index, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
        case LM_SETITEMTEXT: {
            const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
            if (!text || !ValidIndex(*s, index)) return MRFROMLONG(FALSE);
            try {
                std::string replacement = text;
                ForgetWidth(hwnd, *s, index);
                s->items.Set(static_cast<std::size_t>(index), std::move(replacement));
            } catch (const std::bad_alloc&) {
                return MRFROMLONG(FALSE);
            }
            if (HasHorizontalScroll(hwnd) && !s->widestStale) s->widest = std::max(s->widest, TextWidth(*s, text));
            Redraw(hwnd);
            return MRFROMLONG(TRUE);
        }
        case LM_SETTOPINDEX:
            if (!ValidIndex(*s, index)) return MRFROMLONG(FALSE);
            ScrollTo(hwnd, *s, index);
            return MRFROMLONG(TRUE);
        case LM_QUERYTOPINDEX:
            return MRFROMLONG(static_cast<ULONG>(s->items.Empty() ? LIT_NONE : s->top));

        case WM_CHAR:
            return HandleChar(hwnd, *s, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: {
            WinDefWindowProc(hwnd, WM_BUTTON1DOWN, mp1, mp2);  // activates the window
            if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
            if ((s = StateOf(hwnd)) == nullptr) return MRFROMLONG(TRUE);
            ButtonDown(hwnd, *s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)),
                       msg == WM_BUTTON1DBLCLK);
            return MRFROMLONG(TRUE);
        }
        case WM_MOUSEMOVE:
            MouseMove(hwnd, *s, static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
            s->grip = ListBoxState::Grip::None;
            return MRFROMLONG(TRUE);
        case WM_MOUSEWHEEL: {
            SHORT steps = static_cast<SHORT>(SHORT1FROMMP(mp2));
            ScrollTo(hwnd, *s, s->top - steps * kWheelRows);
            return MRFROMLONG(TRUE);
        }
        case WM_SETFOCUS: {
            bool gaining = SHORT1FROMMP(mp2) != 0;
            s->focused = gaining;
            Redraw(hwnd);
            Notify(hwnd, gaining ? LN_SETFOCUS : LN_KILLFOCUS);
            return nullptr;
        }
        case WM_PRESPARAMCHANGED:
            if (LONGFROMMP(mp1) != PP_FONTNAMESIZE) return nullptr;
            s->font = &WindowFont(hwnd);
            s->widestStale = true;
            ClampScroll(*s, LayoutOf(hwnd, *s));
            Redraw(hwnd);
            return nullptr;
        case WM_SIZE:
        case WM_ENABLE:
            ClampScroll(*s, LayoutOf(hwnd, *s));
            Redraw(hwnd);
            return nullptr;
        case WM_PAINT: {
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            if (Painter* painter = PainterFromPS(hps)) Paint(hwnd, *s, *painter);
            WinEndPaint(hps);
            return nullptr;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// Writes to the shared class table, so the caller must hold the layer lock.
void RegisterListBoxClassLocked() { RegisterClassLocked(WindowClass{WC_LISTBOX, ListBoxProc, 0, 0}); }

}  // namespace pm
