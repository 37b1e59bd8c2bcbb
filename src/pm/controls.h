// SPDX-License-Identifier: Apache-2.0
// The layer's controls: each registers its window class from its own file;
// what they share in talking to their owners is here.
#pragma once

#include "pm/core.h"

namespace pm {

// Under LayerMutex(), when the display opens.
void RegisterStaticClassLocked();
void RegisterButtonClassLocked();
void RegisterEntryFieldClassLocked();
void RegisterListBoxClassLocked();
void RegisterFrameClassLocked();
void RegisterTitleBarClassLocked();
void RegisterMenuClassLocked();
void RegisterHelpManagerLocked();

// Sends WM_CONTROL with the control's id and `code` in mp1 and the control in
// mp2 to its owner (its parent when it has none). The owner may destroy the
// control meanwhile, so callers touch no control state after this.
MRESULT NotifyOwner(HWND control, USHORT code);

// The window a control reports to: its owner, else its parent; 0 for none.
HWND ControlOwner(HWND control);

// The window's own text, as WinQueryWindowText reads it.
std::string WindowText(HWND hwnd);

}  // namespace pm
