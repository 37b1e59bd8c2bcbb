// The help viewer window: a frame with the panel's title and text.
#include "pm/help_viewer.h"

#include "pm/core.h"

#include <algorithm>

namespace pm {

namespace {

// Shows one help panel in a top-level window made of two static texts, a title above a body.
// ShowHelpViewer reuses the given frame or creates one, writes both texts and then brings the
// window to the front. Creation runs ViewerProc's WM_CREATE, which makes the two children, and
// WM_SIZE has LayOut size them. The texts live in the controls alone; Esc and closing hide the
// frame, so a later call can fill it again.
constexpr const char* kViewerClass = "#HelpViewer";
constexpr LONG kMargin = 12;

// Lays the two texts out in the client: the title on top, the text below.
void LayOut(HWND client) {
    RECTL r{};
    WinQueryWindowRect(client, &r);
    LONG titleHeight = 28;
    PlaceWindow(WinWindowFromID(client, kHelpPanelTitleId), HWND_TOP, kMargin, r.yTop - kMargin - titleHeight,
                    std::max<LONG>(r.xRight - 2 * kMargin, 1), titleHeight, SWP_MOVE | SWP_SIZE);
    // The three margins lie below the text, between the two and above the title. In a client 400
    // high the title starts at 360 and the text runs from 12 for 336, ending at 348.
    PlaceWindow(WinWindowFromID(client, kHelpPanelTextId), HWND_TOP, kMargin, kMargin,
                    std::max<LONG>(r.xRight - 2 * kMargin, 1), std::max<LONG>(r.yTop - 3 * kMargin - titleHeight, 1),
                    SWP_MOVE | SWP_SIZE);
}

MRESULT ViewerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            WinCreateWindow(hwnd, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, 0, 0, 1, 1, hwnd,
                            HWND_TOP, kHelpPanelTitleId, nullptr, nullptr);
            WinCreateWindow(hwnd, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK, 0, 0, 1, 1,
                            hwnd, HWND_TOP, kHelpPanelTextId, nullptr, nullptr);
            return nullptr;
        case WM_SIZE: LayOut(hwnd); return nullptr;
        case WM_CHAR:
            // Esc counts on the press, not on the release; other keys go to the default procedure.
            if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && !(SHORT1FROMMP(mp1) & KC_KEYUP) &&
                SHORT2FROMMP(mp2) == VK_ESC) {
                WinShowWindow(WinQueryWindow(hwnd, QW_PARENT), FALSE);
                return MRFROMLONG(TRUE);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_CLOSE:
            // Closing the viewer only hides it; the help instance keeps it.
            WinShowWindow(WinQueryWindow(hwnd, QW_PARENT), FALSE);
            return nullptr;
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, 0, &r);
            WinFillRect(hps, &r, CLR_PALEGRAY);
            WinEndPaint(hps);
            return nullptr;
        }
        default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void RegisterHelpViewerClassLocked() { RegisterClassLocked(WindowClass{kViewerClass, ViewerProc, CS_SIZEREDRAW, 0}); }

HWND ShowHelpViewer(HWND viewer, const std::string& windowTitle, const std::string& panelTitle,
                    const std::string& text) {
    HWND client = 0;
    // A handle that is no longer a window, or is the desktop or object window, leads to a new
    // frame.
    if (WinIsWindow(0, viewer) && viewer != HWND_DESKTOP && viewer != HWND_OBJECT) {
        client = WinWindowFromID(viewer, FID_CLIENT);
    } else {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;
        viewer = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kViewerClass, windowTitle.c_str(), 0, 0, 0, &client);
        if (!viewer) return 0;
        LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
        LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
        // Placed at creation only, so a reused viewer stays where the user left it. On a 1000 by
        // 800 screen it is 500 by 480 at (490, 160), which leaves 10 free on the right.
        PlaceWindow(viewer, HWND_TOP, cx / 2 - 10, cy / 5, cx / 2, cy * 3 / 5, SWP_MOVE | SWP_SIZE);
    }
    WinSetWindowText(WinWindowFromID(client, kHelpPanelTitleId), panelTitle.c_str());
    WinSetWindowText(WinWindowFromID(client, kHelpPanelTextId), text.c_str());
    // Comes after the texts are set, so the window appears with its new panel.
    PlaceWindow(viewer, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    return viewer;
}

}  // namespace pm
