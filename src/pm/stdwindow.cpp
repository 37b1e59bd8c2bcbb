// SPDX-License-Identifier: Apache-2.0
// WinCreateStdWindow: a frame with the controls its flags ask for, the
// program's client inside it, placed by the system when asked to.
#include "kernel/dos.h"
#include "pm/core.h"

#include <algorithm>
#include <mutex>

namespace pm {

namespace {

// Frames the system places go down and right from the top left corner in
// steps, starting over after a few, each about 60% of the screen.
void ShellPosition(HWND frame) {
    static std::mutex mutex;
    static int placed = 0;
    int slot = 0;
    {
        std::lock_guard lock(mutex);
        slot = placed++ % 8;
    }
    const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    const LONG cx = screenCx * 3 / 5, cy = screenCy * 3 / 5;
    const LONG step = std::max<LONG>(screenCy / 32, 8);
    const LONG left = step * (slot + 1);
    const LONG top = step * (slot + 1);
    PlaceWindow(frame, HWND_TOP, left, screenCy - top - cy, cx, cy, SWP_MOVE | SWP_SIZE);
}

ULONG FrameStyle(ULONG flStyle, ULONG flags) {
    ULONG style = flStyle & ~WS_VISIBLE;  // shown once complete
    if (flags & FCF_SIZEBORDER) style |= FS_SIZEBORDER;
    if (flags & FCF_DLGBORDER) style |= FS_DLGBORDER;
    if (flags & FCF_BORDER) style |= FS_BORDER;
    return style;
}

}  // namespace

}  // namespace pm

using namespace pm;

HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG styleClient, HMODULE hmod, USHORT idResources, HWND* phwndClient) {
    CritSecGate();
    if (phwndClient) *phwndClient = 0;
    const ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
    FRAMECDATA data{sizeof(FRAMECDATA), flags, hmod, idResources};
    // The frame's id is the resource id: the help manager finds the window's
    // help by it.
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, FrameStyle(flStyle, flags), 0, 0, 0, 0, 0, HWND_TOP,
                                 idResources, &data, nullptr);
    if (!frame) return 0;

    HWND client = 0;
    if (pszClientClass && *pszClientClass) {
        // The client's WM_CREATE runs here, before the frame has a size.
        client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0, frame,
                                 HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            WinDestroyWindow(frame);
            return 0;
        }
    }
    if (flags & FCF_SHELLPOSITION) ShellPosition(frame);
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(flags), nullptr);
    if (flStyle & WS_VISIBLE) PlaceWindow(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    if (phwndClient) *phwndClient = client;
    return frame;
}
