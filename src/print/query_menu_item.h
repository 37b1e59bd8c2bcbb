// SPDX-License-Identifier: Apache-2.0
// File > Query remote printer can be chosen only when there is something to ask.
#pragma once

// Enables the item when both a printer and a server are selected and no query
// worker lives, and disables it otherwise. Called by the main window after the
// commands that change the selections, and by the query worker as it ends.
void UpdateQueryMenuItem();
