// SPDX-License-Identifier: Apache-2.0
// The program's main thread, from start-up to shutdown.
#pragma once

#include "pm/pm.h"

// Returns the process's exit code: 0 when start-up fails, 1 after a normal end.
int VantrelMain();

BOOL RegisterWindowClasses();
HWND CreateMainWindow(HWND hwndParent, ULONG flCreateFlags, PCSZ pszClass, PCSZ pszTitle, USHORT idResources, SHORT x,
                      SHORT y, SHORT cx, SHORT cy, HWND* phwndClient, ULONG flStyle, USHORT fsShow);
