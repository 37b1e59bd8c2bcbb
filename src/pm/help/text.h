// SPDX-License-Identifier: Apache-2.0
// The help viewer's text control: a panel's text wrapped to its width, links
// underlined, scrolled by the wheel, the keys and its scroll bar.
#pragma once

#include "pm/pm.h"

namespace pm {

inline constexpr const char* kHelpTextClass = "#HelpText";

// Notification to the owner (WM_CONTROL): a link was chosen; mp2 is its panel.
inline constexpr USHORT kHelpLinkChosen = 1;

// Messages of the control, for those who read what it shows.
inline constexpr ULONG HTM_QUERYTOPLINE = 0x01F0;    // the first line in view
inline constexpr ULONG HTM_QUERYLINECOUNT = 0x01F1;  // all lines of the text
inline constexpr ULONG HTM_QUERYLINKRECT = 0x01F2;   // mp1: link index; mp2: RECTL* of its first piece
inline constexpr ULONG HTM_QUERYFOCUSLINK = 0x01F3;  // the link Enter follows, or -1

void RegisterHelpTextClassLocked();

}  // namespace pm
