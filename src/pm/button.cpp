// SPDX-License-Identifier: Apache-2.0
// Buttons: push buttons (plain, default and help style) and check boxes. A
// click is a press and a release inside the button, or the space bar on a
// focused one; Enter is the dialog's business and goes on to the owner.
#include "pm/controls.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/painter.h"

#include <algorithm>
#include <string>

namespace pm {

namespace {

constexpr ULONG kKindMask = 0x000F;  // BS_PUSHBUTTON, BS_CHECKBOX, BS_AUTOCHECKBOX
constexpr USHORT kWindowWords = 8;

struct ButtonState : ControlState {
    bool pressed = false;      // drawn pushed in
    bool tracking = false;     // the mouse button went down here and is still held
    bool doubleClick = false;  // that press was the second of a double click
    bool spaceHeld = false;
    bool focused = false;
    USHORT check = 0;  // check boxes: 0 or 1
};

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

bool IsCheckBox(ULONG style) {
    ULONG kind = style & kKindMask;
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX;
}

void Repaint(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

bool Inside(HWND hwnd, MPARAM mp1) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    auto x = static_cast<SHORT>(SHORT1FROMMP(mp1));
    auto y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// The default mark is the style bit, so the dialog manager can find the
// default button by its style.
void SetDefaultStyle(HWND hwnd, bool isDefault) {
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    if (!w) return;
    if (isDefault) {
        w->style |= BS_DEFAULT;
    } else {
        w->style &= ~BS_DEFAULT;
    }
    InvalidateLocked(w, false);
}

bool IsPushButtonLocked(const Window* w) { return w && w->className == WC_BUTTON && !IsCheckBox(w->style); }

// Enter presses the push button that has the focus, else the default one;
// the default emphasis is shown on that button.
bool ShowsDefaultEmphasis(HWND hwnd, ULONG style, bool focused) {
    if (IsCheckBox(style)) return false;
    if (focused) return true;
    if (!(style & BS_DEFAULT)) return false;
    LayerLock lock(LayerMutex());
    Window* self = FindWindowLocked(hwnd);
    Window* focus = FindWindowLocked(FocusLocked());
    return !(self && focus && focus != self && focus->parent == self->parent && IsPushButtonLocked(focus));
}

// A push button that takes or loses the focus takes the emphasis from the
// default button or gives it back.
void RepaintDefaultSiblings(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* self = FindWindowLocked(hwnd);
    if (!self || !IsPushButtonLocked(self)) return;
    Window* parent = FindWindowLocked(self->parent);
    if (!parent) return;
    for (HWND child : parent->children) {
        Window* c = FindWindowLocked(child);
        if (c && c != self && IsPushButtonLocked(c) && (c->style & BS_DEFAULT)) InvalidateLocked(c, false);
    }
}

// One click. A check box tells its owner at once (a plain one leaves its
// state to the owner); a push button posts its command, so that the owner
// may destroy the button (end the dialog) without pulling it from under a
// procedure that is still running.
void Click(HWND hwnd, ButtonState& st, bool mouse, bool doubleClick) {
    ULONG style = StyleOf(hwnd);
    if (IsCheckBox(style)) {
        if ((style & kKindMask) == BS_AUTOCHECKBOX) {
            st.check = st.check ? 0 : 1;
            Repaint(hwnd);
        }
        NotifyOwner(hwnd, doubleClick ? BN_DBLCLICKED : BN_CLICKED);
        return;
    }
    HWND owner = ControlOwner(hwnd);
    if (!owner) return;
    USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    // A help-style button asks for help instead of giving a command.
    ULONG msg = (style & BS_HELP) ? WM_HELP : WM_COMMAND;
    WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, mouse ? TRUE : FALSE));
}

bool IsSpace(USHORT flags, USHORT character, USHORT virtualKey) {
    if (flags & (KC_CTRL | KC_ALT)) return false;
    if (flags & KC_VIRTUALKEY) return virtualKey == VK_SPACE;
    return (flags & KC_CHAR) && character == ' ';
}

// Space presses the button and its release clicks it, as with the mouse; a
// held key's repeats do nothing more.
MRESULT OnChar(HWND hwnd, ButtonState& st, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    if (!IsSpace(flags, SHORT1FROMMP(mp2) & 0xFF, SHORT2FROMMP(mp2))) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    if (!WinIsWindowEnabled(hwnd)) return MRFROMLONG(TRUE);
    if (!(flags & KC_KEYUP)) {
        if (!st.spaceHeld && !st.tracking) {
            st.spaceHeld = true;
            st.pressed = true;
            Repaint(hwnd);
        }
        return MRFROMLONG(TRUE);
    }
    if (st.spaceHeld) {
        st.spaceHeld = false;
        st.pressed = false;
        Repaint(hwnd);
        Click(hwnd, st, false, false);
    }
    return MRFROMLONG(TRUE);
}

MRESULT OnButtonDown(HWND hwnd, bool doubleClick) {
    if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
    // Taking the focus told another control it lost it; its owner may have
    // done anything since, so the state is fetched afresh.
    ButtonState* st = ControlStateOf<ButtonState>(hwnd);
    if (!st) return MRFROMLONG(TRUE);
    st->tracking = true;
    st->pressed = true;
    st->doubleClick = doubleClick;
    st->spaceHeld = false;
    Repaint(hwnd);
    return MRFROMLONG(TRUE);
}

MRESULT OnButtonUp(HWND hwnd, ButtonState& st, MPARAM mp1) {
    if (!st.tracking) return MRFROMLONG(TRUE);
    st.tracking = false;
    st.pressed = false;
    Repaint(hwnd);
    if (Inside(hwnd, mp1)) Click(hwnd, st, true, st.doubleClick);
    return MRFROMLONG(TRUE);
}

// ---- Painting --------------------------------------------------------------

// What the button shows, read before painting starts: while the
// presentation space is open the picture is locked.
struct Look {
    const ButtonState& st;
    std::string label;
    gfx::Rgb labelColour;
    bool isDefault;
};

RECTL Inset(const RECTL& r, LONG by) { return RECTL{r.xLeft + by, r.yBottom + by, r.xRight - by, r.yTop - by}; }

void PaintPushButton(const Look& look, Painter& p) {
    RECTL r{0, 0, p.Width(), p.Height()};
    p.Fill(r, theme::kDialogFace);
    if (look.isDefault) {
        LONG border = gfx::Scaled(theme::kDefaultButtonBorderWidth);
        p.Border(r, theme::kDefaultButtonBorder, border);
        r = Inset(r, border);
    }
    LONG bevel = gfx::Scaled(theme::kButtonBevelWidth);
    p.Bevel(r, !look.st.pressed, bevel);
    RECTL face = Inset(r, bevel);
    // Pushed in, the label moves down and right with the face.
    LONG shift = look.st.pressed ? gfx::Scaled(1) : 0;
    LONG x = (face.xLeft + face.xRight - p.MnemonicWidth(look.label)) / 2 + shift;
    p.MnemonicText(x, p.CenteredBaseline(face) - shift, look.label, look.labelColour);
    if (look.st.focused) p.FocusRect(Inset(face, gfx::Scaled(2)));
}

void PaintCheckBox(const Look& look, Painter& p) {
    const gfx::Font& font = gfx::Font::System();
    RECTL all{0, 0, p.Width(), p.Height()};
    p.Fill(all, theme::kDialogFace);
    LONG side = std::min<LONG>(font.Ascender() + gfx::Scaled(2), p.Height());
    LONG bottom = (p.Height() - side) / 2;
    RECTL box{0, bottom, side, bottom + side};
    // Held down, the box greys as a promise that letting go clicks it.
    p.Fill(box, look.st.pressed ? theme::kDialogFace : theme::kFieldBackground);
    LONG bevel = gfx::Scaled(theme::kButtonBevelWidth);
    p.Bevel(box, false, bevel);
    if (look.st.check) p.CheckMark(Inset(box, bevel + gfx::Scaled(1)), look.labelColour);

    LONG x = side + gfx::Scaled(6);
    LONG baseline = p.CenteredBaseline(all);
    p.MnemonicText(x, baseline, look.label, look.labelColour);
    if (look.st.focused) {
        LONG pad = gfx::Scaled(2);
        p.FocusRect({x - pad, baseline - font.Descender() - pad / 2, x + p.MnemonicWidth(look.label) + pad,
                     baseline + font.Ascender() + pad / 2});
    }
}

void Paint(HWND hwnd, const ButtonState& st) {
    ULONG style = StyleOf(hwnd);
    Look look{st, WindowText(hwnd), WinIsWindowEnabled(hwnd) ? theme::kWindowText : theme::kDisabledText,
              ShowsDefaultEmphasis(hwnd, style, st.focused)};
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    if (Painter* painter = PainterFromPS(hps)) {
        if (IsCheckBox(style)) {
            PaintCheckBox(look, *painter);
        } else {
            PaintPushButton(look, *painter);
        }
    }
    WinEndPaint(hps);
}

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlState(hwnd, std::make_unique<ButtonState>());
        return nullptr;
    }
    ButtonState* st = ControlStateOf<ButtonState>(hwnd);
    if (!st) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_BUTTON1DOWN:
            return OnButtonDown(hwnd, false);
        case WM_BUTTON1DBLCLK:
            return OnButtonDown(hwnd, true);
        case WM_MOUSEMOVE:
            if (st->tracking && st->pressed != Inside(hwnd, mp1)) {
                st->pressed = !st->pressed;
                Repaint(hwnd);
            }
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
            return OnButtonUp(hwnd, *st, mp1);
        case WM_ENABLE:
            // Disabled while held: the release will not come here, so the
            // button comes up now rather than when it is enabled again.
            if (!SHORT1FROMMP(mp1) && (st->tracking || st->spaceHeld)) {
                st->tracking = st->spaceHeld = st->pressed = false;
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_CHAR:
            return OnChar(hwnd, *st, mp1, mp2);
        case WM_SETFOCUS:
            st->focused = SHORT1FROMMP(mp2);
            if (!st->focused && st->spaceHeld) {
                st->spaceHeld = false;
                st->pressed = false;
            }
            Repaint(hwnd);
            RepaintDefaultSiblings(hwnd);
            return nullptr;
        case BM_CLICK:
            if (WinIsWindowEnabled(hwnd)) Click(hwnd, *st, false, false);
            return nullptr;
        case BM_QUERYCHECK:
            return MRFROMSHORT(st->check);
        case BM_SETCHECK: {
            USHORT previous = st->check;
            st->check = SHORT1FROMMP(mp1) ? 1 : 0;
            if (st->check != previous) Repaint(hwnd);
            return MRFROMSHORT(previous);
        }
        case BM_QUERYHILITE:
            return MRFROMLONG(st->pressed);
        case BM_SETHILITE: {
            bool previous = st->pressed;
            st->pressed = SHORT1FROMMP(mp1);
            Repaint(hwnd);
            return MRFROMLONG(previous);
        }
        case BM_SETDEFAULT:
            SetDefaultStyle(hwnd, SHORT1FROMMP(mp1));
            return MRFROMLONG(TRUE);
        case WM_PAINT:
            Paint(hwnd, *st);
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterButtonClassLocked() {
    RegisterClassLocked(WindowClass{WC_BUTTON, ButtonProc, CS_SIZEREDRAW, kWindowWords});
}

}  // namespace pm
