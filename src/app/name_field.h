// SPDX-License-Identifier: Apache-2.0
// The name entry field: an entry field that takes only what a printer's or a
// server's name is made of, typed or pasted.
#pragma once

#include "pm/pm.h"

inline constexpr const char* NAME_FIELD_CLASS = "UDAlpha";

MRESULT UDCHARWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
