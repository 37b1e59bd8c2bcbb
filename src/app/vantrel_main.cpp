// SPDX-License-Identifier: Apache-2.0
// Start-up, the message loop and shutdown, in that order.
#include "app/vantrel_main.h"

#include "app/state/app_state.h"
#include "app/file_to_print.h"
#include "app/last_session.h"
#include "app/logo_dialogs.h"
#include "app/main_window.h"
#include "app/state/menu_items.h"
#include "app/digits_field.h"
#include "app/name_field.h"
#include "kernel/dos.h"
#include "resources/resource_ids.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* NO_HELP = "No help is available.";
// Title bar, system menu, menu, sizing border, min and max buttons, shell
// position, icon (0x443F), and the accelerator table.
constexpr ULONG MAIN_WINDOW_FLAGS = 0x443F | FCF_ACCELTABLE;

CHAR szTitle[13];
// Static and not on the stack, since helpInit keeps pointers to these two after SetUpHelp returns.
CHAR szHelpWindowTitle[] = "VANTREL";
CHAR szHelpLibraryName[] = "VANTREL.HLP";

void SetUpHelp() {
    AppState.helpInit = HELPINIT{};
    AppState.helpInit.cb = 32;
    AppState.helpInit.ulReturnCode = 0;
    AppState.helpInit.pszTutorialName = nullptr;
    AppState.helpInit.phtHelpTable = HELPTABLEFROMID(ID_MAINWINDOW);
    AppState.helpInit.hmodHelpTableModule = 0;
    AppState.helpInit.hmodAccelActionBarModule = 0;
    AppState.helpInit.idAccelTable = 0;
    AppState.helpInit.idActionBar = 0;
    AppState.helpInit.pszHelpWindowTitle = szHelpWindowTitle;
    AppState.helpInit.usShowPanelId = 0;
    AppState.helpInit.pszHelpLibraryName = szHelpLibraryName;

    AppState.hwndHelpInstance = WinCreateHelpInstance(AppState.hab, &AppState.helpInit);
    // An instance can come back together with an error code, so both are tested and such an
    // instance is destroyed. The program then goes on without help.
    if (AppState.hwndHelpInstance == 0 || AppState.helpInit.ulReturnCode != 0) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, NO_HELP, AppState.szClassName, 1, MB_OK | MB_MOVEABLE);
        if (AppState.hwndHelpInstance) WinDestroyHelpInstance(AppState.hwndHelpInstance);
        AppState.hwndHelpInstance = 0;
    }
}

// Needs the frame, for its process id, and the loaded szTitle, so it runs after CreateMainWindow.
void AddSwitchEntry() {
    PID pid = 0;
    TID tid = 0;
    WinQueryWindowProcess(AppState.hwndFrame, &pid, &tid);
    AppState.swctl = SWCNTRL{};
    AppState.swctl.hwnd = AppState.hwndFrame;
    AppState.swctl.hwndIcon = 0;
    AppState.swctl.hprog = 0;
    AppState.swctl.idProcess = pid;
    AppState.swctl.idSession = 0;
    AppState.swctl.uchVisibility = SWL_VISIBLE;
    AppState.swctl.fbJump = SWL_JUMPABLE;
    std::strcpy(AppState.swctl.szSwtitle, szTitle);
    AppState.hSwitch = WinAddSwitchEntry(&AppState.swctl);
}

// Shows string n of the string table in a box with no caption.
void ReportString(HWND owner, USHORT n) {
    CHAR text[80];
    WinLoadString(AppState.hab, 0, n, sizeof text, text);
    WinMessageBox(HWND_DESKTOP, owner, text, nullptr, 0, MB_OK | MB_ICONEXCLAMATION);
}

// Start-up ends here; `why` goes to standard error, unless the window
// system has said it already (it does when it cannot open the display).
int StartUpFailed(const char* why) {
    if (why) std::fprintf(stderr, "vantrel: %s\n", why);
    return EXIT_FAILED;
}

// Character units: a quarter of the average character width across, an
// eighth of the line height up; the products are 16-bit and unsigned.
LONG Units(SHORT value, LONG metric, int shift) {
    // With shift 2, 40 units at an average width of 8 give 320 >> 2 = 80 pixels; with shift 3, 10
    // units at a line height of 16 give 160 >> 3 = 20. Products up to 65535 keep their value.
    auto product = static_cast<USHORT>(static_cast<LONG>(value) * metric);
    return product >> shift;
}

}  // namespace

BOOL RegisterWindowClasses() {
    std::strcpy(AppState.szClassName, "VANTREL");
    if (!WinRegisterClass(AppState.hab, AppState.szClassName, WNDPROC, CS_SIZEREDRAW, MAIN_WINDOW_WORDS)) return FALSE;
    CLASSINFO entryField{};
    if (!WinQueryClassInfo(AppState.hab, WC_ENTRYFIELD, &entryField)) return FALSE;
    AppState.pfnEntryFieldProc = entryField.pfnWindowProc;
    // The entry field's own class style is not taken over; 4 more bytes of
    // window words are reserved and never used.
    if (!WinRegisterClass(AppState.hab, NAME_FIELD_CLASS, UDCHARWNDPROC, CS_SIZEREDRAW,
                          static_cast<USHORT>(entryField.cbWindowData + 4))) {
        return FALSE;
    }
    return WinRegisterClass(AppState.hab, DIGITS_FIELD_CLASS, UDDIGITSWNDPROC, CS_SIZEREDRAW, entryField.cbWindowData);
}

HWND CreateMainWindow(HWND hwndParent, ULONG flCreateFlags, PCSZ pszClass, PCSZ pszTitle, USHORT idResources, SHORT x,
                      SHORT y, SHORT cx, SHORT cy, HWND* phwndClient, ULONG flStyle, USHORT fsShow) {
    HWND frame =
        WinCreateStdWindow(hwndParent, flStyle, &flCreateFlags, pszClass, pszTitle, 0, 0, idResources, phwndClient);
    if (!frame) {
        ReportString(hwndParent, IDS_WINDOWCREATIONFAILED);
        return 0;
    }
    ULONG flags = fsShow | SWP_ACTIVATE | SWP_ZORDER;
    LONG w = 0, h = 0;
    // Four zeros, as VantrelMain passes, leave place and size to the shell: no metrics are
    // fetched, Units gives 0 and SWP_SIZE is not added.
    if (x > 0 || y > 0 || cx > 0 || cy > 0) {
        HPS hps = WinGetPS(HWND_DESKTOP);
        FONTMETRICS metrics{};
        GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
        w = metrics.lAveCharWidth;
        h = metrics.lMaxBaselineExt;
        WinReleasePS(hps);
    }
    if (cx > 0 || cy > 0) flags |= SWP_SIZE;
    BOOL placed = WinSetWindowPos(frame, HWND_TOP, 0, 0, Units(cx, w, 2), Units(cy, h, 3), flags);
    if (x > 0 || y > 0) placed = WinSetWindowPos(frame, HWND_TOP, Units(x, w, 2), Units(y, h, 3), 0, 0, SWP_MOVE);
    if (placed) return frame;
    ReportString(hwndParent, IDS_WINDOWPOSITIONINGFAILED);
    return 0;
}

int VantrelMain() {
    AppState.hab = WinInitialize(0);
    if (!AppState.hab) return StartUpFailed(nullptr);
    AppState.hmq = WinCreateMsgQueue(AppState.hab, 0);
    if (!AppState.hmq) return StartUpFailed("cannot create the message queue");
    if (!RegisterWindowClasses()) return StartUpFailed("cannot register the window classes");

    // Closing the logo ends the program, as the user asked; it is the only
    // thread so far.
    auto overDesktop = reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(HWND_DESKTOP));
    if (WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, INITIALMSGPROC, 0, IDD_LOGO, overDesktop) == 0)
        DosExit(EXIT_THREAD, EXIT_NORMAL_END);

    SetUpHelp();

    WinLoadString(AppState.hab, 0, IDS_TITLE, sizeof szTitle, szTitle);
    AppState.hwndFrame = CreateMainWindow(HWND_DESKTOP, MAIN_WINDOW_FLAGS, AppState.szClassName, szTitle, ID_MAINWINDOW,
                                          0, 0, 0, 0, &AppState.hwndClient, 0, SWP_SHOW);
    if (!AppState.hwndFrame) return StartUpFailed("cannot create or place the main window");
    if (AppState.hwndHelpInstance) WinAssociateHelpInstance(AppState.hwndHelpInstance, AppState.hwndFrame);
    AddSwitchEntry();
    AppState.ConfigModified = 0;
    EnableMenuItem(AppState.hwndFrame, IDM_QUERYPRINTER, FALSE);
    RestoreLastSession();
    TakeCommandLineFile();

    QMSG qmsg;
    while (WinGetMsg(AppState.hab, &qmsg, 0, 0, 0)) WinDispatchMsg(AppState.hab, &qmsg);

    // Workers still running are not waited for.
    if (AppState.hwndHelpInstance) WinDestroyHelpInstance(AppState.hwndHelpInstance);
    WinDestroyWindow(AppState.hwndFrame);
    WinDestroyMsgQueue(AppState.hmq);
    return WinTerminate(AppState.hab) ? EXIT_NORMAL_END : EXIT_FAILED;
}
