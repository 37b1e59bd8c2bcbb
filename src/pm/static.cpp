// SPDX-License-Identifier: Apache-2.0
// Static controls: text (aligned, wrapping where asked), a labelled group
// frame, and an icon. They show and take no input.
#include "pm/controls.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/painter.h"
#include "pm/resource.h"

#include <cstdlib>

namespace pm {

namespace {

constexpr ULONG kKindMask = 0x00FF;  // SS_TEXT, SS_GROUPBOX, SS_ICON
constexpr ULONG kTextFlags = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_WORDBREAK;

// What the control shows, read before painting starts: while the
// presentation space is open the picture is locked.
struct Look {
    ULONG style;
    std::string text;
    gfx::Rgb colour;
};

// A label with a mnemonic is one line, its marked letter underlined.
void PaintMnemonicLabel(const Look& look, Painter& p, const RECTL& all) {
    const gfx::Font& font = gfx::Font::System();
    LONG x = 0;
    if (look.style & DT_CENTER) {
        x = (all.xRight - p.MnemonicWidth(look.text)) / 2;
    } else if (look.style & DT_RIGHT) {
        x = all.xRight - p.MnemonicWidth(look.text);
    }
    LONG baseline = all.yTop - font.Ascender();
    if (look.style & DT_VCENTER) {
        baseline = p.CenteredBaseline(all);
    } else if (look.style & DT_BOTTOM) {
        baseline = font.Descender();
    }
    p.MnemonicText(x, baseline, look.text, look.colour);
}

void PaintText(const Look& look, Painter& p) {
    RECTL all{0, 0, p.Width(), p.Height()};
    p.Fill(all, theme::kDialogFace);
    if (look.style & DT_MNEMONIC) {
        PaintMnemonicLabel(look, p, all);
        return;
    }
    p.TextInRect(all, look.text, look.style & kTextFlags, look.colour);
}

// An etched frame whose top edge runs through the middle of the label. The
// inside is left alone: the controls in the group are its siblings and
// paint there themselves.
void PaintGroupBox(const Look& look, Painter& p) {
    const gfx::Font& font = gfx::Font::System();
    const LONG width = p.Width();
    const LONG height = p.Height();
    const LONG line = gfx::Scaled(1);
    const LONG frameTop = height - font.MaxBaselineExt() / 2;
    p.Fill({0, frameTop, width, height}, theme::kDialogFace);
    p.Border({line, 0, width, frameTop - line}, theme::kLightEdge, line);
    p.Border({0, line, width - line, frameTop}, theme::kShadowEdge, line);

    const std::string& label = look.text;
    if (label.empty()) return;
    const LONG x = gfx::Scaled(8);
    const LONG pad = gfx::Scaled(3);
    const LONG baseline = height - font.Ascender();
    p.Fill({x - pad, baseline - font.Descender(), x + p.TextWidth(label) + pad, height}, theme::kDialogFace);
    p.Text(x, baseline, label, look.colour);
}

// The icon resource named by the text ("#1"), centred at its own size.
void PaintIcon(const Look& look, Painter& p) {
    p.Fill({0, 0, p.Width(), p.Height()}, theme::kDialogFace);
    const std::string& text = look.text;
    if (text.size() < 2 || text[0] != '#') return;
    long id = std::strtol(text.c_str() + 1, nullptr, 10);
    if (id <= 0 || id > 0xFFFF) return;
    const IconResource* icon = FindIcon(0, static_cast<USHORT>(id));
    if (!icon || icon->pixels.size() != static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height)) return;
    const LONG w = gfx::Scaled(icon->width);
    const LONG h = gfx::Scaled(icon->height);
    p.Icon((p.Width() - w) / 2, (p.Height() - h) / 2, w, h,
           gfx::ImageView{icon->pixels.data(), icon->width, icon->height});
}

MRESULT StaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    Look look{WinQueryWindowULong(hwnd, QWL_STYLE), WindowText(hwnd),
              WinIsWindowEnabled(hwnd) ? theme::kWindowText : theme::kDisabledText};
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    if (Painter* painter = PainterFromPS(hps)) {
        switch (look.style & kKindMask) {
            case SS_GROUPBOX:
                PaintGroupBox(look, *painter);
                break;
            case SS_ICON:
                PaintIcon(look, *painter);
                break;
            default:
                PaintText(look, *painter);
                break;
        }
    }
    WinEndPaint(hps);
    return nullptr;
}

}  // namespace

void RegisterStaticClassLocked() { RegisterClassLocked(WindowClass{WC_STATIC, StaticProc, 0, 0}); }

}  // namespace pm
