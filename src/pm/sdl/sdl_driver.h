// SPDX-License-Identifier: Apache-2.0
// The SDL display driver: the program's windows as real windows on the desktop.
#pragma once

namespace pm {

// Makes the first WinInitialize open the SDL display (unless
// VANTREL_DISPLAY=headless). The program calls it in main before anything
// else of the window system. It is a call rather than a self-registering
// object because a static library gives the program only what it names.
void LinkSdlDriver();

}  // namespace pm
