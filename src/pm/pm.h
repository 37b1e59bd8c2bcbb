// SPDX-License-Identifier: Apache-2.0
// The window system's calls, types and constants, as the program uses them.
#pragma once

#include "kernel/basetypes.h"

#include <cstdint>

// ---- Handles and message parameters ----------------------------------------
using HWND = ULONG;
using HAB = ULONG;
using HMQ = ULONG;
using HPS = ULONG;
using HMODULE = ULONG;
using HSWITCH = ULONG;
using HPROGRAM = ULONG;
using HPOINTER = ULONG;
using HDC = ULONG;
using COLOR = LONG;
using MPARAM = void*;
using MRESULT = void*;
using PFNWP = MRESULT (*)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

inline constexpr HWND HWND_DESKTOP = 1;
inline constexpr HWND HWND_OBJECT = 2;
inline constexpr HWND HWND_TOP = 3;
inline constexpr HWND HWND_BOTTOM = 4;

inline MPARAM MPVOID() { return nullptr; }
inline MPARAM MPFROMLONG(ULONG l) { return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l)); }
inline MPARAM MPFROMSHORT(USHORT s) { return MPFROMLONG(s); }
inline MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) { return MPFROMLONG(MAKEULONG(lo, hi)); }
inline MPARAM MPFROMHWND(HWND h) { return MPFROMLONG(h); }
inline MPARAM MPFROMP(const void* p) { return const_cast<void*>(p); }
inline ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return LOUSHORT(LONGFROMMP(mp)); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return HIUSHORT(LONGFROMMP(mp)); }
inline HWND HWNDFROMMP(MPARAM mp) { return LONGFROMMP(mp); }
inline void* PVOIDFROMMP(MPARAM mp) { return mp; }
inline MRESULT MRFROMLONG(ULONG l) { return reinterpret_cast<MRESULT>(static_cast<std::uintptr_t>(l)); }
inline MRESULT MRFROMSHORT(USHORT s) { return MRFROMLONG(s); }
inline MRESULT MRFROM2SHORT(USHORT lo, USHORT hi) { return MRFROMLONG(MAKEULONG(lo, hi)); }
inline MRESULT MRFROMP(const void* p) { return const_cast<void*>(p); }
inline ULONG LONGFROMMR(MRESULT mr) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mr)); }
inline USHORT SHORT1FROMMR(MRESULT mr) { return LOUSHORT(LONGFROMMR(mr)); }
inline USHORT SHORT2FROMMR(MRESULT mr) { return HIUSHORT(LONGFROMMR(mr)); }

// ---- Records ----------------------------------------------------------------
struct POINTL {
    LONG x;
    LONG y;
};
struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
};

struct SWP {
    ULONG fs;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
};

struct CLASSINFO {
    ULONG flClassStyle;
    PFNWP pfnWindowProc;
    ULONG cbWindowData;
};

struct FONTMETRICS {
    CHAR szFamilyname[32];
    CHAR szFacename[32];
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    BYTE reserved[208 - 64 - 12 * 4];
};
static_assert(sizeof(FONTMETRICS) == 208);

struct MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
};

inline constexpr int MAXNAMEL = 60;
struct SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    HPROGRAM hprog;
    USHORT idProcess;
    USHORT idSession;
    UCHAR uchVisibility;
    UCHAR fbJump;
    CHAR szSwtitle[MAXNAMEL + 1];
};
inline constexpr UCHAR SWL_INVISIBLE = 0x01;
inline constexpr UCHAR SWL_GRAYED = 0x02;
inline constexpr UCHAR SWL_VISIBLE = 0x04;
inline constexpr UCHAR SWL_NOTJUMPABLE = 0x01;
inline constexpr UCHAR SWL_JUMPABLE = 0x02;

// ---- Messages ---------------------------------------------------------------
inline constexpr ULONG WM_NULL = 0x0000;
inline constexpr ULONG WM_CREATE = 0x0001;
inline constexpr ULONG WM_DESTROY = 0x0002;
inline constexpr ULONG WM_ENABLE = 0x0004;
inline constexpr ULONG WM_SHOW = 0x0005;
inline constexpr ULONG WM_MOVE = 0x0006;
inline constexpr ULONG WM_SIZE = 0x0007;
inline constexpr ULONG WM_ACTIVATE = 0x000D;
inline constexpr ULONG WM_SETFOCUS = 0x000F;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_SYSCOMMAND = 0x0021;
inline constexpr ULONG WM_HELP = 0x0022;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_TIMER = 0x0024;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_QUIT = 0x002A;
inline constexpr ULONG WM_CONTROL = 0x0030;
// Sent by the dialog manager to a control: what kind of control it is (DLGC_*).
inline constexpr ULONG WM_QUERYDLGCODE = 0x003A;
inline constexpr ULONG WM_INITDLG = 0x003B;
// Sent to a frame whose controls changed (mp1 = the FCF_* of what changed): it lays them out anew.
inline constexpr ULONG WM_UPDATEFRAME = 0x0042;
inline constexpr ULONG WM_TRANSLATEACCEL = 0x004B;
inline constexpr ULONG WM_MOUSEMOVE = 0x0070;
inline constexpr ULONG WM_BUTTON1DOWN = 0x0071;
inline constexpr ULONG WM_BUTTON1UP = 0x0072;
inline constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
inline constexpr ULONG WM_MOUSEWHEEL = 0x0077;  // mp2 low word: signed wheel steps, + away from the user
inline constexpr ULONG WM_CHAR = 0x007A;
inline constexpr ULONG WM_SETWINDOWTEXT = 0x0090;  // sent by WinSetWindowText; mp1 = text
// Sent by WinSetPresParam once the window holds the new value; mp1 = PP_*.
inline constexpr ULONG WM_PRESPARAMCHANGED = 0x0091;
// Files dropped from the desktop onto a top-level window, sent to the
// window (a frame hands it to its client) while the drop is taken in:
// mp1 = the first file's path (PCSZ), mp2 = every file of the drop
// (const DROPFILES*, one file or more), both valid only while the message
// is processed.
inline constexpr ULONG DM_DROPFILE = 0x0340;
struct DROPFILES {
    ULONG cFiles;
    const PCSZ* apszFiles;  // cFiles paths, in the order the desktop gave them
};
inline constexpr ULONG WM_USER = 0x1000;

// WM_COMMAND sources (high word... low word of mp2).
inline constexpr USHORT CMDSRC_PUSHBUTTON = 1;
inline constexpr USHORT CMDSRC_MENU = 2;
inline constexpr USHORT CMDSRC_OTHER = 0;
inline constexpr USHORT CMDSRC_ACCELERATOR = 3;

// Dialog ids.
inline constexpr USHORT DID_OK = 1;
inline constexpr USHORT DID_CANCEL = 2;
// WinDlgBox and WinProcessDlg when the dialog cannot be made.
inline constexpr USHORT DID_ERROR = 0xFFFF;

// ---- Keyboard ---------------------------------------------------------------
// WM_CHAR: mp1 low word flags, mp2 low word character, high word virtual key.
inline constexpr USHORT KC_CHAR = 0x0001;
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_SCANCODE = 0x0004;
inline constexpr USHORT KC_SHIFT = 0x0008;
inline constexpr USHORT KC_CTRL = 0x0010;
inline constexpr USHORT KC_ALT = 0x0020;
inline constexpr USHORT KC_KEYUP = 0x0040;

inline constexpr USHORT VK_BACKSPACE = 0x05;
inline constexpr USHORT VK_TAB = 0x06;
inline constexpr USHORT VK_BACKTAB = 0x07;
inline constexpr USHORT VK_NEWLINE = 0x08;
inline constexpr USHORT VK_SHIFT = 0x09;
inline constexpr USHORT VK_CTRL = 0x0A;
inline constexpr USHORT VK_ALT = 0x0B;
inline constexpr USHORT VK_ESC = 0x0F;
inline constexpr USHORT VK_SPACE = 0x10;
inline constexpr USHORT VK_PAGEUP = 0x11;
inline constexpr USHORT VK_PAGEDOWN = 0x12;
inline constexpr USHORT VK_END = 0x13;
inline constexpr USHORT VK_HOME = 0x14;
inline constexpr USHORT VK_LEFT = 0x15;
inline constexpr USHORT VK_UP = 0x16;
inline constexpr USHORT VK_RIGHT = 0x17;
inline constexpr USHORT VK_DOWN = 0x18;
inline constexpr USHORT VK_INSERT = 0x1A;
inline constexpr USHORT VK_DELETE = 0x1B;
inline constexpr USHORT VK_ENTER = 0x1E;
inline constexpr USHORT VK_F1 = 0x20;
inline constexpr USHORT VK_F4 = 0x23;
inline constexpr USHORT VK_F5 = 0x24;
inline constexpr USHORT VK_F10 = 0x29;

// ---- Window styles -----------------------------------------------------------
inline constexpr ULONG WS_VISIBLE = 0x80000000;
inline constexpr ULONG WS_DISABLED = 0x40000000;
inline constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
inline constexpr ULONG WS_GROUP = 0x00010000;
inline constexpr ULONG WS_TABSTOP = 0x00020000;
// A frame's own state bits.
inline constexpr ULONG WS_MINIMIZED = 0x01000000;
inline constexpr ULONG WS_MAXIMIZED = 0x00800000;

inline constexpr ULONG CS_MOVENOTIFY = 0x00000001;
inline constexpr ULONG CS_SIZEREDRAW = 0x00000004;

// Frame styles and creation flags.
inline constexpr ULONG FS_DLGBORDER = 0x00000080;
inline constexpr ULONG FS_BORDER = 0x00000100;
inline constexpr ULONG FS_SIZEBORDER = 0x00000008;
inline constexpr ULONG FS_NOMOVEWITHOWNER = 0x00000200;

inline constexpr ULONG FCF_TITLEBAR = 0x00000001;
inline constexpr ULONG FCF_SYSMENU = 0x00000002;
inline constexpr ULONG FCF_MENU = 0x00000004;
inline constexpr ULONG FCF_SIZEBORDER = 0x00000008;
inline constexpr ULONG FCF_MINBUTTON = 0x00000010;
inline constexpr ULONG FCF_MAXBUTTON = 0x00000020;
inline constexpr ULONG FCF_MINMAX = FCF_MINBUTTON | FCF_MAXBUTTON;
inline constexpr ULONG FCF_DLGBORDER = 0x00000200;
inline constexpr ULONG FCF_BORDER = 0x00000100;
inline constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
inline constexpr ULONG FCF_TASKLIST = 0x00000800;
inline constexpr ULONG FCF_ICON = 0x00004000;
inline constexpr ULONG FCF_ACCELTABLE = 0x00008000;  // the accelerator table of idResources

// One key of an accelerator table: AF_CHAR with a letter (matched without
// regard to case) or AF_VIRTUALKEY with a VK_*, and the modifiers that must be
// held; the frame turns it into WM_COMMAND `cmd` with CMDSRC_ACCELERATOR.
struct ACCEL {
    USHORT fs;
    USHORT key;
    USHORT cmd;
};
inline constexpr USHORT AF_CHAR = 0x0001;
inline constexpr USHORT AF_VIRTUALKEY = 0x0002;
inline constexpr USHORT AF_SHIFT = 0x0008;
inline constexpr USHORT AF_CONTROL = 0x0010;
inline constexpr USHORT AF_ALT = 0x0020;

// Creation data of a WC_FRAME window (pCtlData of WinCreateWindow): the frame
// builds the controls that flCreateFlags name, its menu and icon from
// idResources of module hmodResources.
struct FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    HMODULE hmodResources;
    USHORT idResources;
};

// Frame control ids.
inline constexpr USHORT FID_SYSMENU = 0x8002;
inline constexpr USHORT FID_TITLEBAR = 0x8003;
inline constexpr USHORT FID_MINMAX = 0x8004;
inline constexpr USHORT FID_MENU = 0x8005;
inline constexpr USHORT FID_CLIENT = 0x8008;

// System commands.
inline constexpr USHORT SC_SIZE = 0x8000;
inline constexpr USHORT SC_MOVE = 0x8001;
inline constexpr USHORT SC_MINIMIZE = 0x8002;
inline constexpr USHORT SC_MAXIMIZE = 0x8003;
inline constexpr USHORT SC_CLOSE = 0x8004;
inline constexpr USHORT SC_RESTORE = 0x8008;
inline constexpr USHORT SC_HELPKEYS = 0x8012;
inline constexpr USHORT SC_HELPINDEX = 0x8013;
inline constexpr USHORT SC_HELPEXTENDED = 0x8014;
// The system menu box's own item, which holds the system menu's pull-down.
inline constexpr USHORT SC_SYSMENU = 0x8007;

// ---- Window classes of the layer --------------------------------------------
// Class names of the layer's controls ("#n" names, as the platform had them).
inline constexpr const char* WC_FRAME = "#1";
inline constexpr const char* WC_BUTTON = "#3";
inline constexpr const char* WC_MENU = "#4";
inline constexpr const char* WC_STATIC = "#5";
inline constexpr const char* WC_ENTRYFIELD = "#6";
inline constexpr const char* WC_LISTBOX = "#7";
inline constexpr const char* WC_TITLEBAR = "#9";

// Static styles.
inline constexpr ULONG SS_TEXT = 0x0001;
inline constexpr ULONG SS_GROUPBOX = 0x0002;
inline constexpr ULONG SS_ICON = 0x0003;
inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_RIGHT = 0x0200;
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG DT_VCENTER = 0x0400;
inline constexpr ULONG DT_BOTTOM = 0x0800;
inline constexpr ULONG DT_MNEMONIC = 0x2000;  // "~x" marks the mnemonic, drawn underlined
inline constexpr ULONG DT_WORDBREAK = 0x4000;
// WM_QUERYDLGCODE answers.
inline constexpr ULONG DLGC_ENTRYFIELD = 0x0001;  // the dialog manager selects its text when it gives it the focus

// Button styles, messages and notifications.
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
inline constexpr ULONG BS_CHECKBOX = 0x0001;
inline constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
inline constexpr ULONG BS_HELP = 0x0100;
inline constexpr ULONG BS_DEFAULT = 0x0400;
inline constexpr ULONG BM_CLICK = 0x0120;
inline constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;
inline constexpr ULONG BM_QUERYHILITE = 0x0122;
inline constexpr ULONG BM_SETHILITE = 0x0123;
inline constexpr ULONG BM_QUERYCHECK = 0x0124;
inline constexpr ULONG BM_SETCHECK = 0x0125;
inline constexpr ULONG BM_SETDEFAULT = 0x0126;
inline constexpr USHORT BN_CLICKED = 1;
inline constexpr USHORT BN_DBLCLICKED = 2;

// Entry field styles, messages and notifications.
inline constexpr ULONG ES_LEFT = 0x0000;
inline constexpr ULONG ES_CENTER = 0x0001;
inline constexpr ULONG ES_RIGHT = 0x0002;
inline constexpr ULONG ES_AUTOSCROLL = 0x0004;
inline constexpr ULONG ES_MARGIN = 0x0008;
inline constexpr ULONG ES_READONLY = 0x0010;
inline constexpr ULONG EM_QUERYCHANGED = 0x0140;
inline constexpr ULONG EM_QUERYSEL = 0x0141;
inline constexpr ULONG EM_SETSEL = 0x0142;
inline constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
inline constexpr ULONG EM_CUT = 0x0144;
inline constexpr ULONG EM_COPY = 0x0145;
inline constexpr ULONG EM_CLEAR = 0x0146;
inline constexpr ULONG EM_PASTE = 0x0147;
inline constexpr USHORT EN_SETFOCUS = 1;
inline constexpr USHORT EN_KILLFOCUS = 2;
inline constexpr USHORT EN_CHANGE = 4;

// List box styles, messages and notifications.
inline constexpr ULONG LS_MULTIPLESEL = 0x0001;
inline constexpr ULONG LS_OWNERDRAW = 0x0002;
inline constexpr ULONG LS_NOADJUSTPOS = 0x0004;
inline constexpr ULONG LS_HORZSCROLL = 0x0008;
inline constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
inline constexpr ULONG LM_INSERTITEM = 0x0161;
inline constexpr ULONG LM_SETTOPINDEX = 0x0162;
inline constexpr ULONG LM_DELETEITEM = 0x0163;
inline constexpr ULONG LM_SELECTITEM = 0x0164;
inline constexpr ULONG LM_QUERYSELECTION = 0x0165;
inline constexpr ULONG LM_SETITEMTEXT = 0x0166;
inline constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
inline constexpr ULONG LM_QUERYITEMTEXT = 0x0168;
inline constexpr ULONG LM_SEARCHSTRING = 0x016B;
inline constexpr ULONG LM_QUERYTOPINDEX = 0x016C;
inline constexpr ULONG LM_DELETEALL = 0x016E;
inline constexpr SHORT LIT_END = -1;
inline constexpr SHORT LIT_SORTASCENDING = -2;
inline constexpr SHORT LIT_SORTDESCENDING = -3;
inline constexpr SHORT LIT_NONE = -1;
inline constexpr SHORT LIT_FIRST = -1;
inline constexpr SHORT LIT_ERROR = -3;
inline constexpr SHORT LIT_MEMERROR = -2;
inline constexpr USHORT LN_SELECT = 1;
inline constexpr USHORT LN_SETFOCUS = 2;
inline constexpr USHORT LN_KILLFOCUS = 3;
inline constexpr USHORT LN_SCROLL = 4;
inline constexpr USHORT LN_ENTER = 5;

// Menu styles, attributes and messages.
inline constexpr ULONG MS_ACTIONBAR = 0x0001;  // window style: items side by side (a menu bar)
inline constexpr USHORT MIS_TEXT = 0x0001;
// A picture instead of text; MENUITEM.hItem names it (MENUGLYPH_*).
inline constexpr USHORT MIS_BITMAP = 0x0002;
inline constexpr USHORT MIS_SUBMENU = 0x0010;
inline constexpr USHORT MIS_SEPARATOR = 0x0004;
inline constexpr USHORT MIS_SYSCOMMAND = 0x0040;
inline constexpr USHORT MIS_HELP = 0x0080;
inline constexpr USHORT MIA_NODISMISS = 0x0020;
inline constexpr USHORT MIA_FRAMED = 0x1000;
inline constexpr USHORT MIA_CHECKED = 0x2000;
inline constexpr USHORT MIA_DISABLED = 0x4000;
inline constexpr USHORT MIA_HILITED = 0x8000;
inline constexpr ULONG MM_INSERTITEM = 0x0180;
inline constexpr ULONG MM_DELETEITEM = 0x0181;
inline constexpr ULONG MM_QUERYITEM = 0x0182;
inline constexpr ULONG MM_SETITEM = 0x0183;
inline constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
inline constexpr ULONG MM_QUERYITEMTEXT = 0x018B;
inline constexpr ULONG MM_QUERYITEMATTR = 0x0191;
inline constexpr ULONG MM_SETITEMATTR = 0x0192;
inline constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0190;
// mp1 = (id, search submenus), mp2 = RECTL* filled in the menu window's coordinates.
inline constexpr ULONG MM_QUERYITEMRECT = 0x0194;
// Menu bars only. mp1 TRUE: open the first item's pull-down at once; FALSE:
// only highlight it, for the keyboard. Takes the focus until the menu ends.
inline constexpr ULONG MM_STARTMENUMODE = 0x0185;
// Closes every pull-down of the bar and gives the focus back.
inline constexpr ULONG MM_ENDMENUMODE = 0x0186;
// mp1 = (0, search submenus): the id of the highlighted item, following the
// pull-downs that are open when searching submenus; MIT_NONE when none.
inline constexpr ULONG MM_QUERYSELITEMID = 0x0187;
inline constexpr SHORT MIT_END = -1;
inline constexpr SHORT MIT_NONE = -1;
inline constexpr SHORT MIT_ERROR = -1;
// Pictures of MIS_BITMAP items.
inline constexpr ULONG MENUGLYPH_SYSMENU = 1;  // the system menu box (the frame's icon when it has one)
inline constexpr ULONG MENUGLYPH_MINIMIZE = 2;
inline constexpr ULONG MENUGLYPH_MAXIMIZE = 3;
inline constexpr ULONG MENUGLYPH_RESTORE = 4;

// Title bar: mp1 TRUE draws it as the active window's.
inline constexpr ULONG TBM_SETHILITE = 0x01E3;
inline constexpr ULONG TBM_QUERYHILITE = 0x01E4;

// ---- Message boxes ------------------------------------------------------------
inline constexpr ULONG MB_OK = 0x0000;
inline constexpr ULONG MB_OKCANCEL = 0x0001;
inline constexpr ULONG MB_RETRYCANCEL = 0x0002;
inline constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
inline constexpr ULONG MB_YESNO = 0x0004;
inline constexpr ULONG MB_YESNOCANCEL = 0x0005;
inline constexpr ULONG MB_CANCEL = 0x0006;
inline constexpr ULONG MB_ENTER = 0x0007;
inline constexpr ULONG MB_NOICON = 0x0000;
inline constexpr ULONG MB_ICONQUESTION = 0x0010;
inline constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
inline constexpr ULONG MB_ICONASTERISK = 0x0030;
inline constexpr ULONG MB_ICONHAND = 0x0040;
// Which button Enter presses and the focus starts on; the first when none is named.
inline constexpr ULONG MB_DEFBUTTON1 = 0x0000;
inline constexpr ULONG MB_DEFBUTTON2 = 0x0100;
inline constexpr ULONG MB_DEFBUTTON3 = 0x0200;
inline constexpr ULONG MB_APPLMODAL = 0x0000;
inline constexpr ULONG MB_MOVEABLE = 0x4000;
inline constexpr USHORT MBID_OK = 1;
inline constexpr USHORT MBID_CANCEL = 2;
inline constexpr USHORT MBID_ABORT = 3;
inline constexpr USHORT MBID_RETRY = 4;
inline constexpr USHORT MBID_IGNORE = 5;
inline constexpr USHORT MBID_YES = 6;
inline constexpr USHORT MBID_NO = 7;
inline constexpr USHORT MBID_HELP = 8;
inline constexpr USHORT MBID_ENTER = 9;
inline constexpr USHORT MBID_ERROR = 0xFFFF;

// ---- Positions ----------------------------------------------------------------
inline constexpr ULONG SWP_SIZE = 0x0001;
inline constexpr ULONG SWP_MOVE = 0x0002;
inline constexpr ULONG SWP_ZORDER = 0x0004;
inline constexpr ULONG SWP_SHOW = 0x0008;
inline constexpr ULONG SWP_HIDE = 0x0010;
inline constexpr ULONG SWP_ACTIVATE = 0x0080;
inline constexpr ULONG SWP_MINIMIZE = 0x0400;
inline constexpr ULONG SWP_MAXIMIZE = 0x0800;
inline constexpr ULONG SWP_RESTORE = 0x1000;

inline constexpr SHORT SV_CXSCREEN = 20;
inline constexpr SHORT SV_CYSCREEN = 21;
inline constexpr SHORT SV_CXBORDER = 4;
inline constexpr SHORT SV_CYBORDER = 5;
inline constexpr SHORT SV_CYTITLEBAR = 30;
inline constexpr SHORT SV_CYMENU = 31;
inline constexpr SHORT SV_ALARM = 3;

inline constexpr ULONG WA_WARNING = 0;
inline constexpr ULONG WA_NOTE = 1;
inline constexpr ULONG WA_ERROR = 2;

// Colours.
inline constexpr COLOR CLR_BACKGROUND = 0;
inline constexpr COLOR CLR_WHITE = -2;
inline constexpr COLOR CLR_BLACK = -1;
inline constexpr COLOR CLR_PALEGRAY = 15;
inline constexpr COLOR CLR_DARKGRAY = 8;
inline constexpr COLOR CLR_BLUE = 1;

// ---- Help manager ---------------------------------------------------------------
inline constexpr ULONG HM_DISPLAY_HELP = 0x0222;
inline constexpr ULONG HM_EXT_HELP = 0x0223;
inline constexpr ULONG HM_KEYS_HELP = 0x0226;
inline constexpr ULONG HM_HELP_INDEX = 0x0227;
inline constexpr ULONG HM_ERROR = 0x022E;
inline constexpr ULONG HM_QUERY_KEYS_HELP = 0x0230;
inline constexpr ULONG HMERR_NO_MEMORY = 0x2007;
inline constexpr ULONG HMERR_LOAD_DLL = 0x1010;
inline constexpr ULONG HMERR_OPEN_LIB = 0x1011;
inline constexpr ULONG HMERR_NO_HELP_TABLE = 0x1012;
inline constexpr ULONG HMERR_HELPITEM_NOT_FOUND = 0x1015;

struct HELPSUBITEM {
    USHORT idControl;
    USHORT idPanel;
};
struct HELPSUBTABLE {
    USHORT id;
    const HELPSUBITEM* items;
    USHORT count;
};
struct HELPTABLEENTRY {
    USHORT idAppWindow;
    USHORT idSubTable;
    USHORT idExtPanel;
};
struct HELPTABLE {
    USHORT id;
    const HELPTABLEENTRY* entries;
    USHORT count;
};

struct HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;
    PSZ pszTutorialName;
    HELPTABLE* phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    USHORT idAccelTable;
    USHORT idActionBar;
    PSZ pszHelpWindowTitle;
    USHORT usShowPanelId;
    PSZ pszHelpLibraryName;
};
// A help table named by resource id instead of address: low word the id,
// high word 0xFFFF.
inline HELPTABLE* HELPTABLEFROMID(USHORT id) {
    return reinterpret_cast<HELPTABLE*>(static_cast<std::uintptr_t>(MAKEULONG(id, 0xFFFF)));
}

// ---- Calls: anchor blocks, queues, classes, windows ----------------------------
HAB WinInitialize(USHORT fsOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, SHORT cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);

BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, USHORT cbWindowData);
BOOL WinQueryClassInfo(HAB hab, PCSZ pszClassName, CLASSINFO* pClassInfo);

HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx, LONG cy,
                     HWND hwndOwner, HWND hwndInsertBehind, USHORT id, PVOID pCtlData, PVOID pPresParams);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass, PCSZ pszTitle,
                        ULONG styleClient, HMODULE hmod, USHORT idResources, HWND* phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);

ULONG WinQueryWindowULong(HWND hwnd, SHORT index);
BOOL WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul);
USHORT WinQueryWindowUShort(HWND hwnd, SHORT index);
BOOL WinSetWindowUShort(HWND hwnd, SHORT index, USHORT us);
// Window words of the layer's own, for WinQueryWindowULong/UShort.
inline constexpr SHORT QWS_ID = -1;
inline constexpr SHORT QWL_STYLE = -2;

inline constexpr SHORT QW_PARENT = 5;
inline constexpr SHORT QW_OWNER = 6;
HWND WinQueryWindow(HWND hwnd, SHORT cmd);
HWND WinWindowFromID(HWND hwndParent, USHORT id);
HWND WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
HWND WinSetOwner(HWND hwnd, HWND hwndNewOwner);
BOOL WinIsChild(HWND hwnd, HWND hwndParent);

// Mouse capture: every mouse message goes to hwnd, in its coordinates, until
// released with 0.
BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND WinQueryCapture(HWND hwndDesktop);

// Creates the menu bar of template idMenu as the frame's FID_MENU; 0 when the
// template is missing or a window cannot be made.
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, USHORT idMenu);
// fClient TRUE: turns the frame rectangle *prcl into its client's rectangle;
// FALSE: a client rectangle into the frame's. Both in the frame's parent's
// coordinates, by the frame's controls and borders.
BOOL WinCalcFrameRect(HWND hwndFrame, RECTL* prcl, BOOL fClient);

BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);

// Presentation parameters: a window's own look, beside its class's.
// PP_FONTNAMESIZE is "points.face", NUL-terminated; the layer draws the face
// "System Monospaced" in the system's fixed-pitch font and every other one
// in the system font, at the system font's size either way. A list box
// follows it.
inline constexpr ULONG PP_FONTNAMESIZE = 1;
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Copies the value, NUL included, into the buffer; its length without the
// NUL, or 0 when the window has none (or the buffer is too small).
ULONG WinQueryPresParam(HWND hwnd, ULONG id, ULONG cbBuf, PVOID pbBuf);
// Copies at most cchBufferMax - 1 characters and a NUL; returns their count.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);

// ---- Messages ---------------------------------------------------------------------
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
inline constexpr ULONG PM_REMOVE = 0x0001;
inline constexpr ULONG PM_NOREMOVE = 0x0000;
BOOL WinPeekMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fs);
// The time (QMSG's, in milliseconds) of the message that the calling thread
// last took from its queue: for a key, when the user pressed it.
ULONG WinQueryMsgTime(HAB hab);
MRESULT WinDispatchMsg(HAB hab, const QMSG* pqmsg);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// ---- Focus and activation ----------------------------------------------------------
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);

// ---- Positions and metrics -----------------------------------------------------------
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* pptl, LONG cwpt);
LONG WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue);
BOOL WinQueryWindowProcess(HWND hwnd, PID* ppid, TID* ptid);
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);

// ---- Clipboard --------------------------------------------------------------
// The text a user copied, here or in another program. One thread at a time
// holds the clipboard open (another one's open waits for the close); while it
// does, WinQueryClipbrdData(hab, CF_TEXT) gives the far address of a segment
// that holds the text, NUL-terminated (cut to what one segment holds), or 0
// when there is none. The segment is the clipboard's: it goes at the close.
inline constexpr ULONG CF_TEXT = 1;
BOOL WinOpenClipbrd(HAB hab);
ULONG WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL WinCloseClipbrd(HAB hab);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
HWND WinWindowFromPoint(HWND hwnd, const POINTL* pptl, BOOL fChildren);

// ---- Painting ---------------------------------------------------------------------------
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinFillRect(HPS hps, const RECTL* prcl, COLOR lColor);
// Draws text in the window's font into the rectangle, aligned by its DT_*
// flags (DT_WORDBREAK wraps it); the background is left as it is. Returns
// the number of characters given (all are drawn, cut at the rectangle).
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, RECTL* prcl, COLOR clrFore, COLOR clrBack, ULONG flCmd);
BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, FONTMETRICS* pfmMetrics);

// ---- Dialogs and resources ----------------------------------------------------------
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, USHORT idDlg, PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
LONG WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
// Copies at most cchMax - 1 characters and a NUL; returns their count.
SHORT WinLoadString(HAB hab, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer);

USHORT WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow, ULONG flStyle);

// ---- Help manager, profile and window list -------------------------------------------
HWND WinCreateHelpInstance(HAB hab, HELPINIT* phinitHMInitStructure);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
SHORT WinQueryProfileInt(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, SHORT sDefault);
// The string of the key, or the default when the profile or the key is
// missing, cut to cchBufferMax - 1 characters and a NUL; returns its length.
// Any byte but NUL may be kept: the profile file holds the odd ones escaped.
ULONG WinQueryProfileString(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszDefault, PSZ pszBuffer,
                            ULONG cchBufferMax);
// Sets the key to the string, or removes it when the string is null; the
// rest of the profile stays as it was. FALSE when the profile cannot be written.
BOOL WinWriteProfileString(HAB hab, PCSZ pszAppName, PCSZ pszKeyName, PCSZ pszString);
HSWITCH WinAddSwitchEntry(const SWCNTRL* pswctl);
