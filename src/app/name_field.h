// SPDX-License-Identifier: Apache-2.0
// The name entry field: an entry field that takes letters and digits only.
#pragma once

#include "pm/pm.h"

inline constexpr const char* NAME_FIELD_CLASS = "UDAlpha";

MRESULT UDCHARWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
