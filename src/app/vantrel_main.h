// SPDX-License-Identifier: Apache-2.0
// The program's main thread, from start-up to shutdown.
#pragma once

#include "pm/pm.h"

// The process's exit codes, as a shell or a launcher reads them: success
// after a normal end and after the logo was closed; failure when start-up
// failed (with a line on standard error saying why) or the window system
// could not be ended.
inline constexpr int EXIT_NORMAL_END = 0;
inline constexpr int EXIT_FAILED = 1;

// Returns the process's exit code.
int VantrelMain();

BOOL RegisterWindowClasses();
HWND CreateMainWindow(HWND hwndParent, ULONG flCreateFlags, PCSZ pszClass, PCSZ pszTitle, USHORT idResources, SHORT x,
                      SHORT y, SHORT cx, SHORT cy, HWND* phwndClient, ULONG flStyle, USHORT fsShow);
