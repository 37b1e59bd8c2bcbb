// SPDX-License-Identifier: Apache-2.0
// The entry field: one line of text with a cursor, a selection, a text limit
// and the clipboard. Keys it has no use for go on to its owner, the dialog.
//
// Everything it knows lives in its state object and in the window's text, so
// a program class can subclass it by passing messages on to this procedure.
#include "pm/controls.h"
#include "pm/driver.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/gfx/utf8.h"
#include "pm/painter.h"
#include "pm/text_cut.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace pm {

namespace {

constexpr std::size_t kDefaultTextLimit = 32;
constexpr USHORT kWindowWords = 8;

struct EntryFieldState : ControlState {
    std::size_t limit = kDefaultTextLimit;  // in bytes
    // Byte offsets into the text, always on character boundaries. The
    // selection runs between anchor and cursor; it is empty when they meet.
    std::size_t cursor = 0;
    std::size_t anchor = 0;
    // The first bytes of a typed character whose other bytes are still to come.
    std::string pending;
    LONG scroll = 0;       // pixels of text hidden at the left, to keep the cursor in view
    bool changed = false;  // since the last EM_QUERYCHANGED
    bool focused = false;
    bool dragging = false;  // the mouse button went down here and is held

    std::size_t SelectionStart() const { return std::min(cursor, anchor); }
    std::size_t SelectionEnd() const { return std::max(cursor, anchor); }
    bool HasSelection() const { return cursor != anchor; }
};

// ---- Characters ----------------------------------------------------------
// The text is 8-bit bytes shown as UTF-8: a well-formed sequence is one
// character, any other byte is a character of its own. The cursor moves,
// and cuts fall, between whole characters.

// The last character boundary at or before pos.
std::size_t BoundaryAtOrBefore(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return text.size();
    for (std::size_t at = 0;;) {
        std::size_t next = CharacterEnd(text, at);
        if (next > pos) return at;
        at = next;
    }
}

// The boundary of the character that ends at pos.
std::size_t PreviousBoundary(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    for (std::size_t at = 0;;) {
        std::size_t next = CharacterEnd(text, at);
        if (next >= pos) return at;
        at = next;
    }
}

std::size_t NextBoundary(std::string_view text, std::size_t pos) {
    return pos >= text.size() ? text.size() : CharacterEnd(text, pos);
}

// The text cut to at most `limit` bytes; a character the cut would split is
// dropped whole.
std::string CutToLimit(std::string_view text, std::size_t limit) {
    return std::string(text.substr(0, CutLength(text, limit)));
}

// ---- Editing -------------------------------------------------------------

bool IsReadOnly(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY; }

void Repaint(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// The text, with the cursor and the selection kept inside it: a subclass
// may have stored a text of its own meanwhile.
std::string TextOf(HWND hwnd, EntryFieldState& st) {
    std::string text = WindowText(hwnd);
    st.cursor = BoundaryAtOrBefore(text, st.cursor);
    st.anchor = BoundaryAtOrBefore(text, st.anchor);
    return text;
}

void Store(HWND hwnd, EntryFieldState& st, const std::string& text) {
    StoreWindowText(hwnd, text.c_str());
    st.changed = true;
}

// Puts `insert` in place of the selection; false, and nothing changes, when
// the result would pass the limit.
bool ReplaceSelection(HWND hwnd, EntryFieldState& st, std::string_view insert) {
    std::string text = TextOf(hwnd, st);
    std::size_t start = st.SelectionStart();
    std::size_t end = st.SelectionEnd();
    if (text.size() - (end - start) + insert.size() > st.limit) return false;
    text.replace(start, end - start, insert);
    Store(hwnd, st, text);
    st.cursor = st.anchor = start + insert.size();
    return true;
}

void CopySelection(HWND hwnd, EntryFieldState& st) {
    std::string text = TextOf(hwnd, st);
    if (!st.HasSelection() || !Driver()) return;
    Driver()->SetClipboard(text.substr(st.SelectionStart(), st.SelectionEnd() - st.SelectionStart()));
}

// Pastes the clipboard's first line without its control characters (no key
// types them either), or as much of it as the limit leaves room for (with a
// beep for what stayed out).
bool Paste(HWND hwnd, EntryFieldState& st) {
    std::string clip = Driver() ? Driver()->Clipboard() : std::string();
    clip = clip.substr(0, clip.find_first_of("\r\n"));
    std::erase_if(clip, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    std::size_t kept = TextOf(hwnd, st).size() - (st.SelectionEnd() - st.SelectionStart());
    std::size_t room = st.limit > kept ? st.limit - kept : 0;
    std::string fitting = CutToLimit(clip, room);
    if (fitting.size() < clip.size()) WinAlarm(HWND_DESKTOP, WA_WARNING);
    if (fitting.empty()) return false;
    return ReplaceSelection(hwnd, st, fitting);
}

// Deletes the selection, or else the character before (backwards) or after
// the cursor.
bool Delete(HWND hwnd, EntryFieldState& st, bool backwards) {
    std::string text = TextOf(hwnd, st);
    if (!st.HasSelection()) {
        if (backwards) {
            if (st.cursor == 0) return false;
            st.anchor = PreviousBoundary(text, st.cursor);
        } else {
            if (st.cursor >= text.size()) return false;
            st.anchor = NextBoundary(text, st.cursor);
        }
    }
    return ReplaceSelection(hwnd, st, {});
}

// A typed byte. The bytes of a character arrive one by one; it goes in
// whole once complete, so a character that does not fit stays out whole.
bool Type(HWND hwnd, EntryFieldState& st, unsigned char byte) {
    std::string character;
    if (!st.pending.empty() && IsContinuationByte(byte)) {
        st.pending += static_cast<char>(byte);
        if (st.pending.size() < SequenceLength(static_cast<unsigned char>(st.pending[0]))) return false;
        character = std::move(st.pending);
        st.pending.clear();
    } else {
        st.pending.clear();  // a character that broke off is dropped
        if (SequenceLength(byte) > 1) {
            st.pending = static_cast<char>(byte);
            return false;
        }
        character = static_cast<char>(byte);
    }
    if (ReplaceSelection(hwnd, st, character)) return true;
    WinAlarm(HWND_DESKTOP, WA_WARNING);  // the text is at its limit
    return false;
}

// ---- Keys ----------------------------------------------------------------

enum class KeyAction { PassOn, Left, Right, Home, End, Backspace, Delete, Cut, Copy, Paste, Type };

KeyAction ClassifyKey(USHORT flags, unsigned char character, USHORT virtualKey) {
    if (flags & KC_ALT) return KeyAction::PassOn;  // mnemonics and the menu
    bool shift = flags & KC_SHIFT;
    bool ctrl = flags & KC_CTRL;
    if ((flags & KC_VIRTUALKEY) && virtualKey != VK_SPACE) {
        switch (virtualKey) {
            case VK_LEFT:
                return KeyAction::Left;
            case VK_RIGHT:
                return KeyAction::Right;
            case VK_HOME:
                return KeyAction::Home;
            case VK_END:
                return KeyAction::End;
            case VK_BACKSPACE:
                return KeyAction::Backspace;
            case VK_DELETE:
                return shift ? KeyAction::Cut : KeyAction::Delete;
            case VK_INSERT:
                if (ctrl) return KeyAction::Copy;
                return shift ? KeyAction::Paste : KeyAction::PassOn;
            default:
                return KeyAction::PassOn;  // Tab, Enter, Esc, F-keys, up and down
        }
    }
    if (!(flags & KC_CHAR)) return KeyAction::PassOn;
    if (ctrl) {
        // Ctrl+X, C, V, whether the driver gives the letter or its control code.
        switch (character) {
            case 'x':
            case 'X':
            case 0x18:
                return KeyAction::Cut;
            case 'c':
            case 'C':
            case 0x03:
                return KeyAction::Copy;
            case 'v':
            case 'V':
            case 0x16:
                return KeyAction::Paste;
            default:
                return KeyAction::PassOn;
        }
    }
    if (character < 0x20 || character == 0x7F) return KeyAction::PassOn;
    return KeyAction::Type;
}

// Carries out a key; returns true when the text changed.
bool DoKey(HWND hwnd, EntryFieldState& st, KeyAction action, bool shift, unsigned char character) {
    if (action != KeyAction::Type) st.pending.clear();
    std::string text = TextOf(hwnd, st);
    bool readOnly = IsReadOnly(hwnd);
    auto moveTo = [&](std::size_t pos) {
        st.cursor = pos;
        if (!shift) st.anchor = pos;
        Repaint(hwnd);
    };
    switch (action) {
        case KeyAction::Left:
            moveTo(st.HasSelection() && !shift ? st.SelectionStart() : PreviousBoundary(text, st.cursor));
            return false;
        case KeyAction::Right:
            moveTo(st.HasSelection() && !shift ? st.SelectionEnd() : NextBoundary(text, st.cursor));
            return false;
        case KeyAction::Home:
            moveTo(0);
            return false;
        case KeyAction::End:
            moveTo(text.size());
            return false;
        case KeyAction::Copy:
            CopySelection(hwnd, st);
            return false;
        default:
            break;
    }
    if (readOnly) return false;  // shown, selectable and copied, never edited
    switch (action) {
        case KeyAction::Backspace:
            return Delete(hwnd, st, true);
        case KeyAction::Delete:
            return Delete(hwnd, st, false);
        case KeyAction::Cut:
            if (!st.HasSelection()) return false;
            CopySelection(hwnd, st);
            return ReplaceSelection(hwnd, st, {});
        case KeyAction::Paste:
            return Paste(hwnd, st);
        case KeyAction::Type:
            return Type(hwnd, st, character);
        default:
            return false;
    }
}

// ---- Looks ----------------------------------------------------------------

// Where the text goes: inside the sunken margin, with a little room.
RECTL TextArea(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    LONG inset = gfx::Scaled(2);
    if (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_MARGIN) inset += gfx::Scaled(theme::kFieldBevelWidth);
    return RECTL{r.xLeft + inset, r.yBottom, r.xRight - inset, r.yTop};
}

// The text is shown with its control characters and stray bytes as escapes,
// each a whole piece of its own, so a part's width is that of its own escapes.
LONG WidthOf(std::string_view text) { return gfx::Font::System().TextWidth(gfx::VisibleText(text)); }

// Scrolls the text sideways so that the cursor is in view, and no further
// than the text needs.
void ScrollToCursor(EntryFieldState& st, std::string_view text, LONG areaWidth) {
    const LONG caret = gfx::Scaled(1);
    const LONG cursorX = WidthOf(text.substr(0, std::min(st.cursor, text.size())));
    if (cursorX < st.scroll) st.scroll = cursorX;
    if (cursorX + caret > st.scroll + areaWidth) st.scroll = cursorX + caret - areaWidth;
    st.scroll = std::clamp<LONG>(st.scroll, 0, std::max<LONG>(0, WidthOf(text) + caret - areaWidth));
}

// The character boundary nearest to x, in window coordinates.
std::size_t PositionAt(HWND hwnd, const EntryFieldState& st, LONG x) {
    std::string text = WindowText(hwnd);
    const LONG offset = x - TextArea(hwnd).xLeft + st.scroll;
    std::size_t best = 0;
    LONG bestDistance = std::abs(offset);
    for (std::size_t pos = 0; pos < text.size();) {
        pos = CharacterEnd(text, pos);
        LONG distance = std::abs(WidthOf(std::string_view(text).substr(0, pos)) - offset);
        if (distance < bestDistance) {
            best = pos;
            bestDistance = distance;
        }
    }
    return best;
}

// What the field shows is read before painting starts: while the
// presentation space is open the picture is locked, and calls into the
// layer wait for nothing else then.
void Paint(HWND hwnd, EntryFieldState& st) {
    const bool enabled = WinIsWindowEnabled(hwnd);
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    const std::string text = WindowText(hwnd);
    const RECTL area = TextArea(hwnd);
    ScrollToCursor(st, text, area.xRight - area.xLeft);

    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    Painter* p = PainterFromPS(hps);
    if (!p) {
        WinEndPaint(hps);
        return;
    }
    const gfx::Font& font = gfx::Font::System();
    const RECTL all{0, 0, p->Width(), p->Height()};
    // A field that takes no typing sits on the dialog's face.
    p->Fill(all, enabled ? theme::kFieldBackground : theme::kDialogFace);
    if (style & ES_MARGIN) p->Bevel(all, false, gfx::Scaled(theme::kFieldBevelWidth));

    const LONG baseline = p->CenteredBaseline(all);
    const LONG x = area.xLeft - st.scroll;
    const LONG lineBottom = baseline - font.Descender();
    const LONG lineTop = baseline + font.Ascender();
    auto xOf = [&](std::size_t pos) {
        return x + WidthOf(std::string_view(text).substr(0, std::min(pos, text.size())));
    };

    const std::string shown = gfx::VisibleText(text);
    p->SetClip(area);
    p->Text(x, baseline, shown, enabled ? theme::kWindowText : theme::kDisabledText);
    if (st.focused && st.HasSelection()) {
        // The selected part again, white on dark, over a dark band.
        RECTL band{std::max(xOf(st.SelectionStart()), area.xLeft), lineBottom,
                   std::min(xOf(st.SelectionEnd()), area.xRight), lineTop};
        if (band.xRight > band.xLeft) {
            p->SetClip(band);
            p->Fill(band, theme::kSelectionBackground);
            p->Text(x, baseline, shown, theme::kSelectionText);
            p->SetClip(area);
        }
    }
    if (st.focused && enabled) {
        const LONG cursorX = xOf(st.cursor);
        p->Fill({cursorX, lineBottom, cursorX + gfx::Scaled(1), lineTop}, theme::kWindowText);
    }
    p->ResetClip();
    WinEndPaint(hps);
}

// ---- Messages ------------------------------------------------------------

MRESULT OnChar(HWND hwnd, EntryFieldState& st, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    auto character = static_cast<unsigned char>(SHORT1FROMMP(mp2) & 0xFF);
    // Releases type nothing here; the owner may want them.
    if (flags & KC_KEYUP) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    KeyAction action = ClassifyKey(flags, character, SHORT2FROMMP(mp2));
    if (action == KeyAction::PassOn) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    // A disabled field may hold the focus, but it takes no typing.
    if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
    if (DoKey(hwnd, st, action, flags & KC_SHIFT, character)) NotifyOwner(hwnd, EN_CHANGE);
    return MRFROMLONG(TRUE);
}

// WinSetWindowText and WinSetDlgItemText come here: the text is cut to the
// limit and the cursor goes to its start.
MRESULT OnSetText(HWND hwnd, EntryFieldState& st, const char* newText) {
    std::string text = CutToLimit(newText ? newText : "", st.limit);
    bool differs = text != WindowText(hwnd);
    Store(hwnd, st, text);
    st.cursor = st.anchor = 0;
    st.scroll = 0;
    st.pending.clear();
    if (differs) NotifyOwner(hwnd, EN_CHANGE);
    return MRFROMLONG(TRUE);
}

MRESULT OnSetTextLimit(HWND hwnd, EntryFieldState& st, USHORT limit) {
    st.limit = limit;
    std::string text = WindowText(hwnd);
    if (text.size() <= limit) return MRFROMLONG(TRUE);
    text = CutToLimit(text, limit);
    Store(hwnd, st, text);
    st.cursor = std::min(st.cursor, text.size());
    st.anchor = std::min(st.anchor, text.size());
    NotifyOwner(hwnd, EN_CHANGE);
    return MRFROMLONG(TRUE);
}

MRESULT OnSetSelection(HWND hwnd, EntryFieldState& st, USHORT start, USHORT end) {
    std::string text = WindowText(hwnd);
    st.anchor = BoundaryAtOrBefore(text, start);
    st.cursor = BoundaryAtOrBefore(text, end);
    Repaint(hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT OnFocus(HWND hwnd, EntryFieldState& st, bool gaining) {
    st.focused = gaining;
    st.pending.clear();
    st.dragging = false;
    Repaint(hwnd);
    NotifyOwner(hwnd, gaining ? EN_SETFOCUS : EN_KILLFOCUS);
    return nullptr;
}

// A press puts the cursor where it fell and starts a drag selection; the
// second press of a double click selects everything.
MRESULT OnButtonDown(HWND hwnd, MPARAM mp1, bool selectAll) {
    if (WinQueryFocus(HWND_DESKTOP) != hwnd) {
        WinSetFocus(HWND_DESKTOP, hwnd);
        // The owner may have moved the focus on meanwhile, or destroyed the field.
        if (WinQueryFocus(HWND_DESKTOP) != hwnd) return MRFROMLONG(TRUE);
    }
    EntryFieldState* st = ControlStateOf<EntryFieldState>(hwnd);
    if (!st) return MRFROMLONG(TRUE);
    st->pending.clear();
    if (selectAll) {
        st->anchor = 0;
        st->cursor = WindowText(hwnd).size();
    } else {
        st->cursor = PositionAt(hwnd, *st, static_cast<SHORT>(SHORT1FROMMP(mp1)));
        st->anchor = st->cursor;
        st->dragging = true;
    }
    Repaint(hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT EntryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        auto state = std::make_unique<EntryFieldState>();
        std::string text = WindowText(hwnd);
        if (text.size() > state->limit) StoreWindowText(hwnd, CutToLimit(text, state->limit).c_str());
        SetControlState(hwnd, std::move(state));
        return nullptr;
    }
    EntryFieldState* st = ControlStateOf<EntryFieldState>(hwnd);
    if (!st) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_CHAR:
            return OnChar(hwnd, *st, mp1, mp2);
        case WM_SETWINDOWTEXT:
            return OnSetText(hwnd, *st, static_cast<const char*>(PVOIDFROMMP(mp1)));
        case EM_SETTEXTLIMIT:
            return OnSetTextLimit(hwnd, *st, SHORT1FROMMP(mp1));
        case EM_QUERYSEL:
            return MRFROM2SHORT(static_cast<USHORT>(st->SelectionStart()), static_cast<USHORT>(st->SelectionEnd()));
        case EM_SETSEL:
            return OnSetSelection(hwnd, *st, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        case EM_QUERYCHANGED: {
            bool changed = st->changed;
            st->changed = false;
            return MRFROMLONG(changed);
        }
        case EM_COPY:
            CopySelection(hwnd, *st);
            return MRFROMLONG(TRUE);
        case EM_CUT:
        case EM_CLEAR:
        case EM_PASTE: {
            if (IsReadOnly(hwnd)) return MRFROMLONG(FALSE);
            bool changed = false;
            if (msg == EM_PASTE) {
                changed = Paste(hwnd, *st);
            } else if (st->HasSelection()) {
                if (msg == EM_CUT) CopySelection(hwnd, *st);
                changed = ReplaceSelection(hwnd, *st, {});
            }
            if (changed) NotifyOwner(hwnd, EN_CHANGE);
            return MRFROMLONG(TRUE);
        }
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_ENTRYFIELD);
        case WM_PAINT:
            Paint(hwnd, *st);
            return nullptr;
        case WM_SETFOCUS:
            return OnFocus(hwnd, *st, SHORT1FROMMP(mp2));
        case WM_BUTTON1DOWN:
            return OnButtonDown(hwnd, mp1, false);
        case WM_BUTTON1DBLCLK:
            return OnButtonDown(hwnd, mp1, true);
        case WM_MOUSEMOVE:
            if (st->dragging) {
                std::size_t pos = PositionAt(hwnd, *st, static_cast<SHORT>(SHORT1FROMMP(mp1)));
                if (pos != st->cursor) {
                    st->cursor = pos;
                    Repaint(hwnd);
                }
            }
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
            st->dragging = false;
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterEntryFieldClassLocked() {
    RegisterClassLocked(WindowClass{WC_ENTRYFIELD, EntryFieldProc, CS_SIZEREDRAW, kWindowWords});
}

}  // namespace pm
