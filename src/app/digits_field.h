// SPDX-License-Identifier: Apache-2.0
// The digits field: an entry field that takes only digits, typed or pasted,
// for a number such as the count of copies.
#pragma once

#include "pm/pm.h"

inline constexpr const char* DIGITS_FIELD_CLASS = "UDDigits";

MRESULT UDDIGITSWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
