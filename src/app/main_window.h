// SPDX-License-Identifier: Apache-2.0
// The main window's client: its blocks, its menu commands, its close.
#pragma once

#include "pm/pm.h"

inline constexpr USHORT MAIN_WINDOW_WORDS = 48;  // one 32-bit word per configuration block
inline constexpr USHORT KEYS_HELP_PANEL = 999;

MRESULT WNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
