// SPDX-License-Identifier: Apache-2.0
// Dialog placement in the platform's coordinates: origin at the lower left
// corner of the screen, y growing upwards.
#include "app/state/position_dialog.h"

void PositionDialog(HWND hwndDialog, HWND hwndOwner) {
    LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);

    SWP dialog{};
    SWP owner{};
    WinQueryWindowPos(hwndDialog, &dialog);
    WinQueryWindowPos(hwndOwner, &owner);

    // The owner's position, taken as a point of the owner's own space and
    // mapped to the screen; for the desktop that is (0, 0).
    POINTL corner{owner.x, owner.y};
    if (hwndOwner == HWND_DESKTOP) {
        corner = POINTL{0, 0};
    } else {
        WinMapWindowPoints(hwndOwner, HWND_DESKTOP, &corner, 1);
    }

    LONG centreX = corner.x + owner.cx / 2;
    LONG centreY = corner.y + owner.cy / 2;
    auto x = static_cast<SHORT>(centreX - dialog.cx / 2);
    auto y = static_cast<SHORT>(centreY - dialog.cy / 2);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    // Compared unsigned, after the clamp at 0: a dialog larger than the screen
    // ends with its right or top edge on the screen's edge.
    if (static_cast<ULONG>(x + dialog.cx) > static_cast<ULONG>(screenWidth))
        x = static_cast<SHORT>(screenWidth - dialog.cx);
    if (static_cast<ULONG>(y + dialog.cy) > static_cast<ULONG>(screenHeight))
        y = static_cast<SHORT>(screenHeight - dialog.cy);
    WinSetWindowPos(hwndDialog, HWND_TOP, x, y, 0, 0, SWP_MOVE);
}
