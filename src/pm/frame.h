// SPDX-License-Identifier: Apache-2.0
// The frame window's parts that its controls and the dialog manager share:
// its sizes, and the drawing of a title bar and of the title bar's buttons.
#pragma once

#include "pm/core.h"
#include "pm/resource.h"

#include <string_view>

namespace pm {

class Painter;

// Sizes in pixels at the display scale.
LONG TitleBarHeight();
// The border a frame of this style draws around its controls.
LONG FrameBorderWidth(ULONG frameStyle);

// The system menu box of a frame or dialog made with these FCF_* flags, as
// its child FID_SYSMENU: Restore, Move, Size, Minimize, Maximize as the
// flags allow, and Close. A click opens it, a double click closes the window.
HWND CreateSystemMenu(HWND frame, ULONG flags);

// A title bar, in the active window's colours or the inactive ones.
void DrawTitleBar(Painter& painter, const RECTL& rect, std::string_view title, bool active);
// A button of the title bar: MENUGLYPH_SYSMENU (the icon when there is one),
// _MINIMIZE, _MAXIMIZE or _RESTORE, raised or pressed, greyed when disabled.
void DrawMenuGlyph(Painter& painter, const RECTL& rect, ULONG glyph, bool pressed, const IconResource* icon,
                   bool disabled = false);

// The icon of a frame made with FCF_ICON; null for any other window. On the
// frame's own thread only.
const IconResource* FrameIcon(HWND frame);

}  // namespace pm
