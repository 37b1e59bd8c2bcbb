// SPDX-License-Identifier: Apache-2.0
// Enabling items of the main menu and flipping their check marks.
#include "app/state/menu_items.h"

void EnableMenuItem(HWND hwndFrame, USHORT id, BOOL fEnable) {
    WinSendMsg(WinWindowFromID(hwndFrame, FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
               MPFROM2SHORT(MIA_DISABLED, fEnable ? 0 : MIA_DISABLED));
}

USHORT ToggleMenuCheck(HWND hwndFrame, USHORT id) {
    HWND menu = WinWindowFromID(hwndFrame, FID_MENU);
    MENUITEM item{};
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&item));
    // Every bit inverted, but only the check mark is written back.
    USHORT inverted = static_cast<USHORT>(~item.afAttribute);
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, inverted));
    return inverted & MIA_CHECKED;
}
