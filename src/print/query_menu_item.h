// SPDX-License-Identifier: Apache-2.0
// File > Query remote printer can be chosen only when there is something to ask.
#pragma once

#include "pm/pm.h"

// Posted to the main window by the query worker as it ends: the main window
// works out the item anew on its own thread, where the blocks it reads live.
inline constexpr ULONG WM_QUERY_WORKER_ENDED = WM_USER + 5;

// Enables the item when both a printer and a server are selected and no query
// worker lives, and disables it otherwise. Called on the main thread only: by
// the main window after the commands that change the selections, and on
// WM_QUERY_WORKER_ENDED.
void UpdateQueryMenuItem();
