// SPDX-License-Identifier: Apache-2.0
// Placing a dialog over the window it belongs to, inside the screen.
#pragma once

#include "pm/pm.h"

// Centres the dialog over hwndOwner (the creation parameter of WM_INITDLG;
// HWND_DESKTOP centres it on the screen) and keeps it on the screen. Only
// the position changes.
void PositionDialog(HWND hwndDialog, HWND hwndOwner);
