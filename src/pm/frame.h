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

// A title bar, in the active window's colours or the inactive ones.
void DrawTitleBar(Painter& painter, const RECTL& rect, std::string_view title, bool active);
// A button of the title bar: MENUGLYPH_SYSMENU (the icon when there is one),
// _MINIMIZE, _MAXIMIZE or _RESTORE, raised or pressed.
void DrawMenuGlyph(Painter& painter, const RECTL& rect, ULONG glyph, bool pressed, const IconResource* icon);

// The icon of a frame made with FCF_ICON; null for any other window. On the
// frame's own thread only.
const IconResource* FrameIcon(HWND frame);

}  // namespace pm
