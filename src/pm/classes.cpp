// SPDX-License-Identifier: Apache-2.0
// Window classes: process-wide, and registering a name again replaces it.
#include "kernel/dos.h"
#include "pm/core.h"

using namespace pm;

// Bad arguments are refused before the lock is taken. The name is copied into the class's own
// string, so the caller's buffer need not outlive the call.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData) {
    CritSecGate();
    if (hab == 0 || !pszClassName || !*pszClassName || !pfnWndProc) return FALSE;
    LayerLock lock(LayerMutex());
    RegisterClassLocked(WindowClass{pszClassName, pfnWndProc, flStyle, cbWindowData});
    return TRUE;
}

BOOL WinQueryClassInfo(HAB, PCSZ pszClassName, CLASSINFO* pClassInfo) {
    CritSecGate();
    if (!pszClassName || !pClassInfo) return FALSE;
    LayerLock lock(LayerMutex());
    const WindowClass* cls = FindClassLocked(pszClassName);
    if (!cls) return FALSE;
    // Copied out under the lock, because `cls` points into the class table, where another thread
    // may replace the entry. A failed lookup leaves the caller's structure untouched.
    pClassInfo->flClassStyle = cls->style;
    pClassInfo->pfnWindowProc = cls->proc;
    pClassInfo->cbWindowData = cls->cbWindowData;
    return TRUE;
}
