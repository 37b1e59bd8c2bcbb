// SPDX-License-Identifier: Apache-2.0
// Operations on items of the main menu, submenus included.
#pragma once

#include "pm/pm.h"

// Clears (fEnable TRUE) or sets (FALSE) the item's disabled attribute. Safe
// from worker threads: the menu's own thread carries it out.
void EnableMenuItem(HWND hwndFrame, USHORT id, BOOL fEnable);
// Inverts the item's check mark; returns MIA_CHECKED when it now carries one, else 0.
USHORT ToggleMenuCheck(HWND hwndFrame, USHORT id);
