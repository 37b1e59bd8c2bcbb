// SPDX-License-Identifier: Apache-2.0
// How menus look: a grey bar, pull-downs with a raised edge, the highlighted
// item in the selection colours, check marks, grey disabled items, etched
// separators, and the pictures of the title bar's buttons.
#include "pm/frame.h"
#include "pm/gfx/scale.h"
#include "pm/gfx/text_layout.h"
#include "pm/menu.h"
#include "pm/painter.h"
#include "pm/theme.h"

#include <algorithm>

namespace pm {

namespace {

// Draws one menu window from its items' rectangles, which must already be laid out because nothing
// here computes or changes them. PaintMenu fills the face, then passes each item by its style to
// the button, separator or text painter. The highlight comes from the menu's state and reaches the
// painters as a plain flag. A text item is split at its first tab: the label goes left, the
// accelerator right, and a text without a tab is all label.
std::string_view LabelPart(std::string_view text) { return text.substr(0, text.find('\t')); }
// The test for npos matters: npos + 1 wraps to 0, so without it a text that has no tab would come
// back whole as its own accelerator.
std::string_view AcceleratorPart(std::string_view text) {
    size_t tab = text.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : text.substr(tab + 1);
}

void PaintSeparator(Painter& painter, const RECTL& rect, bool bar) {
    if (bar) return;  // room between bar items only
    const LONG middle = (rect.yBottom + rect.yTop) / 2;
    const LONG inset = gfx::Scaled(3);
    // The y axis points up, so the light line at middle - 1 lies just below the dark one, which
    // gives the etched look.
    painter.Line(rect.xLeft + inset, middle, rect.xRight - 1 - inset, middle, theme::kShadowEdge);
    painter.Line(rect.xLeft + inset, middle - 1, rect.xRight - 1 - inset, middle - 1, theme::kLightEdge);
}

void PaintTextItem(Painter& painter, const MenuEntry& entry, bool bar, bool highlighted) {
    const RECTL& rect = entry.rect;
    if (highlighted) painter.Fill(rect, theme::kSelectionBackground);
    gfx::Rgb colour = highlighted ? theme::kSelectionText : theme::kWindowText;
    // Tested after the highlight, so a highlighted disabled item keeps the selection background
    // but has grey text.
    if (entry.IsDisabled()) colour = theme::kDisabledText;
    const LONG baseline = painter.CenteredBaseline(rect);
    if (bar) {
        // A bar item ends here: it shows no check mark, accelerator or arrow, even if its entry
        // has them.
        painter.MnemonicText(rect.xLeft + MenuBarPadding(), baseline, LabelPart(entry.text), colour);
        return;
    }
    const LONG check = MenuCheckColumn();
    const LONG arrow = MenuArrowColumn();
    if (entry.attribute & MIA_CHECKED) {
        const LONG inset = gfx::Scaled(4);
        painter.CheckMark({rect.xLeft + inset, rect.yBottom + inset, rect.xLeft + check - inset, rect.yTop - inset},
                          colour);
    }
    painter.MnemonicText(rect.xLeft + check, baseline, LabelPart(entry.text), colour);
    if (std::string_view accelerator = AcceleratorPart(entry.text); !accelerator.empty()) {
        // Set flush right against the arrow column, which is left free even in items without a
        // cascade, so accelerators in rectangles of equal width end at the same x.
        painter.Text(rect.xRight - arrow - painter.TextWidth(accelerator), baseline, accelerator, colour);
    }
    if (entry.submenu) {
        // A solid triangle, its tip `depth` pixels from its base: large
        // enough to read, in whole pixels so its edges stay sharp.
        const LONG depth = std::max<LONG>(MenuItemHeight() / 5, gfx::Scaled(4));
        const LONG middle = (rect.yBottom + rect.yTop) / 2;
        // Half of the column's spare width stays on the right. With a column of 20 and a depth of
        // 4, right is xRight - 8 and the box passed on is 12 wide, from xRight - 20 to xRight - 8.
        const LONG right = rect.xRight - (arrow - depth) / 2;
        painter.Arrow({right - 3 * depth, middle - 3 * depth / 2, right, middle + 3 * depth / 2}, ArrowDirection::Right,
                      colour);
    }
}

}  // namespace

// All measures derive from the shorter side, so the picture keeps its shape in a button that is
// not square. A side of 20 gives half 5 and stroke 2, hence a 10 by 10 box. The icon matters only
// for MENUGLYPH_SYSMENU and may be null; an unknown glyph leaves the bare button.
void DrawMenuGlyph(Painter& painter, const RECTL& rect, ULONG glyph, bool pressed, const IconResource* icon,
                   bool disabled) {
    painter.Fill(rect, theme::kDialogFace);
    painter.Bevel(rect, !pressed, gfx::Scaled(theme::kButtonBevelWidth));
    const LONG side = std::min(rect.xRight - rect.xLeft, rect.yTop - rect.yBottom);
    const LONG shift = pressed ? gfx::Scaled(1) : 0;  // the picture sinks with the button
    const LONG centreX = (rect.xLeft + rect.xRight) / 2 + shift;
    // Subtracted because y grows upward: a pressed picture moves right and down.
    const LONG centreY = (rect.yBottom + rect.yTop) / 2 - shift;
    const LONG half = std::max<LONG>(side / 4, 2);
    const LONG stroke = std::max<LONG>(side / 10, 1);
    const gfx::Rgb ink = disabled ? theme::kDisabledText : theme::kWindowText;
    const RECTL box{centreX - half, centreY - half, centreX + half, centreY + half};
    switch (glyph) {
        case MENUGLYPH_MINIMIZE:
            painter.Fill({centreX - half, box.yBottom, centreX + half, box.yBottom + 2 * stroke}, ink);
            break;
        case MENUGLYPH_MAXIMIZE:
            painter.Border(box, ink, stroke);
            painter.Fill({box.xLeft, box.yTop - 2 * stroke, box.xRight, box.yTop}, ink);
            break;
        case MENUGLYPH_RESTORE: {
            // A window behind another, smaller ones.
            const LONG small = half * 3 / 2;
            const RECTL back{box.xRight - small, box.yTop - small, box.xRight, box.yTop};
            const RECTL front{box.xLeft, box.yBottom, box.xLeft + small, box.yBottom + small};
            painter.Border(back, ink, stroke);
            painter.Fill({back.xLeft, back.yTop - 2 * stroke, back.xRight, back.yTop}, ink);
            // The front window's face is filled after the back one is drawn and before its own
            // border, so it hides the back lines it overlaps. With half 6, small is 9 in a box of
            // 12, and the two overlap by 6 each way.
            painter.Fill(front, theme::kDialogFace);
            painter.Border(front, ink, stroke);
            painter.Fill({front.xLeft, front.yTop - 2 * stroke, front.xRight, front.yTop}, ink);
            break;
        }
        case MENUGLYPH_SYSMENU:
            // The signs are checked before the casts to size_t, where a negative size would turn
            // huge. An icon with too few pixels for its size gets the plain box instead.
            if (icon && icon->width > 0 && icon->height > 0 &&
                icon->pixels.size() >= static_cast<size_t>(icon->width) * static_cast<size_t>(icon->height)) {
                const LONG inset = std::max<LONG>(side / 8, gfx::Scaled(2));
                const LONG size = side - 2 * inset;
                painter.Icon(centreX - size / 2, centreY - size / 2, size, size,
                             gfx::ImageView{icon->pixels.data(), icon->width, icon->height});
            } else {
                // The plain box: a short raised bar.
                const RECTL bar{centreX - half, centreY - stroke, centreX + half, centreY + 2 * stroke};
                painter.Fill(bar, theme::kLightEdge);
                painter.Bevel(bar, true, 1);
            }
            break;
        default:
            break;
    }
}

void PaintMenu(HWND hwnd, const MenuState& menu, Painter& painter) {
    const RECTL all{0, 0, painter.Width(), painter.Height()};
    painter.Fill(all, theme::kDialogFace);
    if (!menu.bar) painter.Bevel(all, true, MenuPopupBorder());
    const IconResource* icon = nullptr;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuEntry& entry = menu.items[i];
        const bool highlighted = static_cast<int>(i) == menu.hilite;
        // Tested before the separator style, so an item with both styles is drawn as a button.
        // Such an item shows its highlight as a pressed button, and a disabled one stays raised.
        if (entry.style & MIS_BITMAP) {
            if (entry.handle == MENUGLYPH_SYSMENU) icon = FrameIcon(WinQueryWindow(hwnd, QW_OWNER));
            DrawMenuGlyph(painter, entry.rect, entry.handle, highlighted && !entry.IsDisabled(), icon,
                          entry.IsDisabled());
        } else if (entry.IsSeparator()) {
            PaintSeparator(painter, entry.rect, menu.bar);
        } else {
            PaintTextItem(painter, entry, menu.bar, highlighted);
        }
    }
}

}  // namespace pm
