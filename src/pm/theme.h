// SPDX-License-Identifier: Apache-2.0
// The window system's colours and markings: a calm grey face with bevelled
// edges, dark blue for what is active or selected.
#pragma once

#include "pm/gfx/surface.h"
#include "pm/pm.h"

namespace pm::theme {

using gfx::Rgb;

// Faces and edges.
inline constexpr Rgb kDialogFace = 0xCCCCCC;        // dialogs, buttons, frames, menus
inline constexpr Rgb kWindowBackground = 0xFFFFFF;  // client windows
inline constexpr Rgb kLightEdge = 0xFFFFFF;         // lit side of a bevel
inline constexpr Rgb kShadowEdge = 0x808080;        // shaded side of a bevel
inline constexpr Rgb kDarkEdge = 0x404040;          // outermost shade of a thick bevel

// Text.
inline constexpr Rgb kWindowText = 0x000000;
inline constexpr Rgb kDisabledText = 0x808080;

// Entry fields and list boxes.
inline constexpr Rgb kFieldBackground = 0xFFFFFF;
inline constexpr Rgb kSelectionBackground = 0x000080;
inline constexpr Rgb kSelectionText = 0xFFFFFF;
inline constexpr Rgb kScrollTrack = 0xE4E4E4;  // the trough of a list box's scroll bar

// Title bars.
inline constexpr Rgb kActiveTitle = 0x000080;
inline constexpr Rgb kInactiveTitle = 0x808080;
inline constexpr Rgb kTitleText = 0xFFFFFF;
inline constexpr Rgb kInactiveTitleText = 0xCCCCCC;

// The focus is a dotted rectangle inside the control; the default push button
// has a thicker dark border around its bevel. Widths are at 96 DPI (see
// gfx::Scaled).
inline constexpr Rgb kFocusDots = 0x000000;
inline constexpr Rgb kDefaultButtonBorder = 0x000000;
inline constexpr int kDefaultButtonBorderWidth = 2;
inline constexpr int kButtonBevelWidth = 2;
inline constexpr int kFieldBevelWidth = 1;

// The colour that a COLOR value names: CLR_BACKGROUND is the window
// background (white), CLR_PALEGRAY the dialog face. Values the layer does not
// know draw as window text, so that they show.
constexpr Rgb ColorToRgb(COLOR colour) {
    switch (colour) {
        case CLR_BACKGROUND:
            return kWindowBackground;
        case CLR_WHITE:
            return 0xFFFFFF;
        case CLR_BLACK:
            return 0x000000;
        case CLR_PALEGRAY:
            return kDialogFace;
        case CLR_DARKGRAY:
            return 0x808080;
        case CLR_BLUE:
            return 0x0000FF;
        default:
            return kWindowText;
    }
}

}  // namespace pm::theme
