// SPDX-License-Identifier: Apache-2.0
// The twelve configuration blocks that hang on the main client window.
#pragma once

#include "pm/pm.h"

// Allocates the blocks zero-filled and stores their far addresses in the
// client's window words. Returns FALSE when a block could not be had.
BOOL AllocateClientBlocks(HWND hwnd);
void FreeClientBlocks(HWND hwnd);
