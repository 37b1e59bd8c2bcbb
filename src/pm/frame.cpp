// SPDX-License-Identifier: Apache-2.0
// The frame window (WC_FRAME): holds the title bar, system menu, minimise and
// maximise buttons, menu bar and client, lays them out, sizes and moves
// itself, turns the system keys into commands, and hands its client what is
// meant for the program.
#include "kernel/dos.h"
#include "pm/controls.h"
#include "pm/driver.h"
#include "pm/frame.h"
#include "pm/gfx/scale.h"
#include "pm/menu.h"
#include "pm/painter.h"
#include "pm/system_keys.h"
#include "pm/theme.h"

#include <algorithm>

namespace pm {

namespace {

// Runs a frame through FrameProc: WM_CREATE attaches a FrameState and builds the child controls,
// and later messages go to the client or are handled here. Minimised and maximised are bits in the
// window style; the commands change those bits and then have UpdateStateControls bring the buttons
// and the system menu in line. Sizing by mouse and by keyboard both end in DragBorder, which works
// from the position saved at the start and not from the previous step. Keys pass through
// WM_TRANSLATEACCEL first, where they may become commands, and what the focus window leaves unused
// comes up as WM_CHAR.
enum Edge { kLeft = 1, kRight = 2, kBottom = 4, kTop = 8 };

// Lives as long as the frame's control state. The fields sizing, press and atPress serve both the
// mouse drag and the keyboard run, so one has to end before the other fills them in.
struct FrameState : ControlState {
    const IconResource* icon = nullptr;
    const AcceleratorTableResource* accelerators = nullptr;
    SWP restore{};            // where a maximised frame goes back to
    bool altPending = false;  // Alt went down with no other key since
    int sizing = 0;           // Edge bits of a drag on the border
    POINTL press{};           // screen point of that press
    // Position and size when the drag or keyboard run began. Steps are measured from here, and Esc
    // puts the frame back here.
    SWP atPress{};
    // Move and Size from the system menu: the arrow keys move the frame or
    // one of its edges until Enter keeps or Esc undoes it.
    USHORT keyboardCommand = 0;  // SC_MOVE or SC_SIZE while it runs
    // Sum of the arrow steps so far. With press at zero it stands in for the mouse point in
    // DragBorder.
    POINTL keyboardOffset{};
    // Zero when the frame itself had the focus, in which case the client gets it afterwards.
    HWND focusBefore = 0;
};

// What the frame takes for its client: the program's commands, its own
// messages and the help manager's. Keys, help requests and accelerators come
// up from the client and stay here.
constexpr ULONG kFirstHelpManagerMessage = 0x0220;  // the HM_* range
constexpr ULONG kLastHelpManagerMessage = 0x023F;

// FrameProc asks this before its own switch, so a message accepted here skips the frame's handling
// whenever a client exists. Without a client it goes through the switch like the others.
bool IsForClient(ULONG msg) {
    return msg == WM_CLOSE || msg == WM_COMMAND || msg == WM_CONTROL || msg == DM_DROPFILE || msg >= WM_USER ||
           (msg >= kFirstHelpManagerMessage && msg <= kLastHelpManagerMessage);
}

// Clears before it sets, so a bit named in both masks ends up set. Only the style word changes;
// placing the window and updating the controls are left to the caller.
void SetStateBits(HWND hwnd, ULONG set, ULONG clear) {
    LayerLock lock(LayerMutex());
    if (Window* w = FindWindowLocked(hwnd)) w->style = (w->style & ~clear) | set;
}

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

// ---- Controls ---------------------------------------------------------------

MenuItemTemplate SystemItem(USHORT command, const char* text, USHORT attribute = 0) {
    return MenuItemTemplate{command, text, static_cast<USHORT>(MIS_TEXT | MIS_SYSCOMMAND), attribute, {}};
}

}  // namespace

// The menu is a bar with a single bitmap item, and the commands sit in that item's submenu. The
// templates are locals that end with this call, so the menu can use them only while it is being
// created.
HWND CreateSystemMenu(HWND frame, ULONG flags) {
    std::vector<MenuItemTemplate> pulldown;
    // FCF_MINMAX covers both button flags, so either button alone brings Restore with it. It
    // starts disabled because a new frame has nothing to restore; UpdateStateControls enables it
    // later.
    if (flags & FCF_MINMAX) pulldown.push_back(SystemItem(SC_RESTORE, "~Restore", MIA_DISABLED));
    pulldown.push_back(SystemItem(SC_MOVE, "~Move"));
    if (flags & FCF_SIZEBORDER) pulldown.push_back(SystemItem(SC_SIZE, "~Size"));
    if (flags & FCF_MINBUTTON) pulldown.push_back(SystemItem(SC_MINIMIZE, "Mi~nimize"));
    if (flags & FCF_MAXBUTTON) pulldown.push_back(SystemItem(SC_MAXIMIZE, "Ma~ximize"));
    pulldown.push_back(MenuItemTemplate{0, "", MIS_SEPARATOR, MIA_DISABLED, {}});
    pulldown.push_back(SystemItem(SC_CLOSE, "~Close\tAlt+F4"));
    std::vector<MenuItemTemplate> box{
        MenuItemTemplate{SC_SYSMENU, "", static_cast<USHORT>(MIS_BITMAP | MIS_SUBMENU), 0, std::move(pulldown)}};
    MenuCreateData data{&box};
    return WinCreateWindow(frame, WC_MENU, "", MS_ACTIONBAR | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_SYSMENU,
                           &data, nullptr);
}

namespace {

// Unlike the system menu, the buttons are items of the bar itself. MIS_SYSCOMMAND makes a click
// arrive as WM_SYSCOMMAND, the same path the system menu commands take.
HWND CreateMinMax(HWND frame, ULONG flags) {
    std::vector<MenuItemTemplate> buttons;
    const auto style = static_cast<USHORT>(MIS_BITMAP | MIS_SYSCOMMAND);
    if (flags & FCF_MINBUTTON) buttons.push_back(MenuItemTemplate{SC_MINIMIZE, "", style, 0, {}});
    if (flags & FCF_MAXBUTTON) buttons.push_back(MenuItemTemplate{SC_MAXIMIZE, "", style, 0, {}});
    MenuCreateData data{&buttons};
    return WinCreateWindow(frame, WC_MENU, "", MS_ACTIONBAR | WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_MINMAX,
                           &data, nullptr);
}

void UpdateStateControls(HWND frame);

// Returns false as soon as a requested resource or control can't be had, and WM_CREATE turns that
// into a failed creation. Parts that were not asked for are skipped without an error.
bool CreateControls(HWND frame, FrameState& state, const FRAMECDATA& data) {
    const ULONG flags = data.flCreateFlags;
    if (flags & FCF_ICON) {
        state.icon = FindIcon(data.hmodResources, data.idResources);
        if (!state.icon) return false;
        if (Driver()) Driver()->WindowIcon(frame, state.icon->width, state.icon->height, state.icon->pixels.data());
    }
    if (flags & FCF_ACCELTABLE) {
        state.accelerators = FindAcceleratorTable(data.hmodResources, data.idResources);
        if (!state.accelerators) return false;
    }
    if (flags & FCF_TITLEBAR) {
        // The extra byte makes room for the terminating zero. The resize afterwards trims the
        // string to the length that was really copied.
        std::string title(static_cast<size_t>(WinQueryWindowTextLength(frame)) + 1, '\0');
        title.resize(static_cast<size_t>(WinQueryWindowText(frame, static_cast<LONG>(title.size()), title.data())));
        if (!WinCreateWindow(frame, WC_TITLEBAR, title.c_str(), WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_TITLEBAR,
                             nullptr, nullptr)) {
            return false;
        }
    }
    if ((flags & FCF_SYSMENU) && !CreateSystemMenu(frame, flags)) return false;
    if ((flags & FCF_MINMAX) && !CreateMinMax(frame, flags)) return false;
    if ((flags & FCF_MENU) && !WinLoadMenu(frame, data.hmodResources, data.idResources)) return false;
    // Has to come last, because it looks up the controls made above by their ids.
    UpdateStateControls(frame);
    return true;
}

// ---- Layout -----------------------------------------------------------------

struct Insets {
    LONG border = 0;
    // Zero when the frame has no such row, so the sums in Layout and DragBorder need no special
    // case.
    LONG titleRow = 0;
    LONG menuRow = 0;
};

// The rows follow from the children present at the time of the call, not from the creation flags.
// A menu added or removed later therefore counts at the next layout.
Insets InsetsOf(HWND frame) {
    Insets insets;
    insets.border = FrameBorderWidth(StyleOf(frame));
    // One of the three controls is enough to reserve the row; they share it side by side.
    if (WinWindowFromID(frame, FID_TITLEBAR) || WinWindowFromID(frame, FID_SYSMENU) ||
        WinWindowFromID(frame, FID_MINMAX)) {
        insets.titleRow = TitleBarHeight();
    }
    if (WinWindowFromID(frame, FID_MENU)) insets.menuRow = MenuItemHeight();
    return insets;
}

// A missing control is skipped, and negative sizes become zero, which happens when the frame is
// smaller than its controls. The stacking order stays as it is.
void Place(HWND hwnd, LONG x, LONG y, LONG cx, LONG cy) {
    if (hwnd) PlaceWindow(hwnd, 0, x, y, std::max<LONG>(cx, 0), std::max<LONG>(cy, 0), SWP_MOVE | SWP_SIZE);
}

// Window coordinates start at the bottom left, so the rows are taken off the top downwards and the
// client gets the rest. For a 300 by 200 frame with border 4, title row 20 and menu row 18, the
// title row starts at y 176, the menu at 158, and the client is 292 by 154 at (4, 4).
void Layout(HWND frame) {
    RECTL r{};
    WinQueryWindowRect(frame, &r);
    const Insets insets = InsetsOf(frame);
    const LONG b = insets.border;
    LONG top = r.yTop - b;
    if (insets.titleRow) {
        const LONG t = insets.titleRow;
        const LONG row = top - t;
        LONG left = b, right = r.xRight - b;
        if (HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU)) {
            Place(sysmenu, left, row, t, t);
            left += t;
        }
        if (HWND buttons = WinWindowFromID(frame, FID_MINMAX)) {
            // Each button is a square as high as the row, so two of them in a row of 20 take 40
            // pixels. The title bar gets what lies between the system menu and the buttons.
            const LONG width = t * SHORT1FROMMR(WinSendMsg(buttons, MM_QUERYITEMCOUNT, nullptr, nullptr));
            Place(buttons, right - width, row, width, t);
            right -= width;
        }
        Place(WinWindowFromID(frame, FID_TITLEBAR), left, row, right - left, t);
        top = row;
    }
    if (insets.menuRow) {
        Place(WinWindowFromID(frame, FID_MENU), b, top - insets.menuRow, r.xRight - 2 * b, insets.menuRow);
        top -= insets.menuRow;
    }
    Place(WinWindowFromID(frame, FID_CLIENT), b, b, r.xRight - 2 * b, top - b);
}

// ---- Minimise, maximise, restore --------------------------------------------

// The maximise button turns into a restore button and back.
void SwapButton(HWND buttons, USHORT from, USHORT to, ULONG glyph) {
    MENUITEM item{};
    // The query fails when the frame has no such button or it has already been swapped, so
    // repeated calls change nothing.
    if (!buttons || !WinSendMsg(buttons, MM_QUERYITEM, MPFROM2SHORT(from, FALSE), MPFROMP(&item))) return;
    WinSendMsg(buttons, MM_DELETEITEM, MPFROM2SHORT(from, FALSE), nullptr);
    // Position, style and attributes are carried over, so the new button stands in the same place
    // and keeps its disabled state. Only the command and the glyph differ.
    MENUITEM replacement{item.iPosition, item.afStyle, item.afAttribute, to, 0, glyph};
    WinSendMsg(buttons, MM_INSERTITEM, MPFROMP(&replacement), MPFROMP(""));
}

// True where the display can bring an iconified window back.
bool CanMinimize(HWND frame) {
    // Only a top-level frame depends on the display. A frame inside another window is simply
    // hidden by Minimize, and Restore can show it again.
    const bool topLevel = WinQueryWindow(frame, QW_PARENT) == HWND_DESKTOP;
    return !topLevel || !Driver() || Driver()->CanMinimize();
}

void UpdateStateControls(HWND frame) {
    const ULONG style = StyleOf(frame);
    const bool maximized = style & WS_MAXIMIZED, minimized = style & WS_MINIMIZED;
    HWND buttons = WinWindowFromID(frame, FID_MINMAX);
    if (maximized) {
        SwapButton(buttons, SC_MAXIMIZE, SC_RESTORE, MENUGLYPH_RESTORE);
    } else {
        SwapButton(buttons, SC_RESTORE, SC_MAXIMIZE, MENUGLYPH_MAXIMIZE);
    }
    // Without a way back, Minimize would lose the window.
    if (buttons) {
        // The first value of the pair is the mask and the second the new state, so only the
        // disabled bit is touched.
        WinSendMsg(buttons, MM_SETITEMATTR, MPFROM2SHORT(SC_MINIMIZE, FALSE),
                   MPFROM2SHORT(MIA_DISABLED, CanMinimize(frame) ? 0 : MIA_DISABLED));
    }
    HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
    // TRUE makes the menu search its submenus too, which is needed because these commands sit in
    // the pulldown and not on the bar.
    auto enable = [&](USHORT command, bool enabled) {
        WinSendMsg(sysmenu, MM_SETITEMATTR, MPFROM2SHORT(command, TRUE),
                   MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
    };
    if (sysmenu) {
        // Both bits can be set at once, when a maximised frame is minimised. Restore is enabled
        // then, while Move, Size, Maximize and Minimize are disabled.
        enable(SC_RESTORE, maximized || minimized);
        enable(SC_MOVE, !maximized && !minimized);
        enable(SC_SIZE, !maximized && !minimized);
        enable(SC_MAXIMIZE, !maximized);
        enable(SC_MINIMIZE, !minimized && CanMinimize(frame));
    }
}

// Maximize uses only the width and height, since a child's position counts from its parent's own
// corner.
SWP ParentArea(HWND frame) {
    SWP area{};
    WinQueryWindowPos(WinQueryWindow(frame, QW_PARENT), &area);
    return area;
}

void Maximize(HWND frame, FrameState& state) {
    const ULONG style = StyleOf(frame);
    if (style & WS_MAXIMIZED) return;
    // The position is saved only from a frame that is not minimised.
    if (!(style & WS_MINIMIZED)) WinQueryWindowPos(frame, &state.restore);
    SetStateBits(frame, WS_MAXIMIZED, WS_MINIMIZED);
    const SWP area = ParentArea(frame);
    // A minimised frame may be hidden, so filling the parent is not enough: it has to be shown and
    // activated as well.
    const ULONG show = (style & WS_MINIMIZED) ? SWP_SHOW | SWP_ACTIVATE : 0;
    PlaceWindow(frame, HWND_TOP, 0, 0, area.cx, area.cy, SWP_MOVE | SWP_SIZE | show);
    UpdateStateControls(frame);
}

void Minimize(HWND frame) {
    const ULONG style = StyleOf(frame);
    if ((style & WS_MINIMIZED) || !CanMinimize(frame)) return;
    // The maximised bit is left alone, so that Restore can bring a maximised frame back maximised.
    SetStateBits(frame, WS_MINIMIZED, 0);
    UpdateStateControls(frame);
    // Where the display cannot iconify the window, it goes out of sight until restored.
    const bool topLevel = WinQueryWindow(frame, QW_PARENT) == HWND_DESKTOP;
    // The driver is tried first for a top-level frame. If there is none or it declines, the frame
    // is hidden, and the SWP_SHOW in Restore undoes that.
    if (!(topLevel && Driver() && Driver()->Minimize(frame))) PlaceWindow(frame, 0, 0, 0, 0, 0, SWP_HIDE);
}

// Undoes one state per call, the minimised one first. A frame that was maximised and then
// minimised comes back maximised, and only a second Restore returns it to the saved position and
// size.
void Restore(HWND frame, const FrameState& state) {
    const ULONG style = StyleOf(frame);
    if (style & WS_MINIMIZED) {
        SetStateBits(frame, 0, WS_MINIMIZED);  // back as it was: maximised or not
        PlaceWindow(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    } else if (style & WS_MAXIMIZED) {
        SetStateBits(frame, 0, WS_MAXIMIZED);
        const SWP& r = state.restore;
        PlaceWindow(frame, HWND_TOP, r.x, r.y, r.cx, r.cy, SWP_MOVE | SWP_SIZE);
    }
    UpdateStateControls(frame);
}

// ---- Move and Size by the keyboard ------------------------------------------

void DragBorder(HWND frame, const FrameState& state, POINTL now);

// Does nothing for a maximised or minimised frame, nor for Size without a sizing border. These
// checks matter because the command can arrive as a message, whatever the menu shows as disabled.
void StartKeyboardTracking(HWND frame, FrameState& state, USHORT command) {
    if (StyleOf(frame) & (WS_MAXIMIZED | WS_MINIMIZED)) return;
    if (command == SC_SIZE && !(StyleOf(frame) & FS_SIZEBORDER)) return;
    // Must be set before the frame takes the focus below. Otherwise the WM_SETFOCUS handler would
    // pass the focus straight on to the client, and the arrow keys would go there.
    state.keyboardCommand = command;
    state.keyboardOffset = {};
    state.sizing = 0;
    // With the press point at zero, DragBorder can take the summed key offset as if it were the
    // mouse point.
    state.press = {};
    WinQueryWindowPos(frame, &state.atPress);
    // Read before the frame takes the focus, or the window to return to would be lost.
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    state.focusBefore = focus != frame ? focus : 0;
    WinSetFocus(HWND_DESKTOP, frame);  // the frame keeps it while the keys move it
}

// Does nothing when no run is active, so callers need not check first. A kept run leaves the frame
// where the last step put it; otherwise the position and size saved at the start come back.
void EndKeyboardTracking(HWND frame, FrameState& state, bool keep) {
    if (!state.keyboardCommand) return;
    // Cleared before the focus moves, because moving it sends WM_SETFOCUS to the frame, and a
    // command still set there would end the run a second time.
    state.keyboardCommand = 0;
    state.sizing = 0;
    if (!keep) {
        const SWP& r = state.atPress;
        PlaceWindow(frame, 0, r.x, r.y, r.cx, r.cy, SWP_MOVE | SWP_SIZE);
    }
    HWND back = state.focusBefore;
    // The remembered window may have been destroyed or moved out of the frame during the run; the
    // client is the next choice, then the frame.
    if (!back || !WinIsWindow(0, back) || !WinIsChild(back, frame)) back = WinWindowFromID(frame, FID_CLIENT);
    // When the run ends because another window took the focus, the frame no longer has it and must
    // not pull it back.
    if (WinQueryFocus(HWND_DESKTOP) == frame) WinSetFocus(HWND_DESKTOP, back ? back : frame);
}

// An arrow key of keyboard Move or Size. For Size, the first arrow picks the
// edge it points to; every arrow moves the frame or that edge by a step.
void KeyboardTrackingStep(HWND frame, FrameState& state, USHORT vk) {
    const LONG step = gfx::Scaled(8);
    LONG dx = 0, dy = 0;
    int edge = 0;
    switch (vk) {
        case VK_LEFT:
            dx = -step;
            edge = kLeft;
            break;
        case VK_RIGHT:
            dx = step;
            edge = kRight;
            break;
        case VK_UP:
            dy = step;
            edge = kTop;
            break;
        case VK_DOWN:
            dy = -step;
            edge = kBottom;
            break;
        default:
            return;
    }
    state.keyboardOffset.x += dx;
    state.keyboardOffset.y += dy;
    if (state.keyboardCommand == SC_MOVE) {
        // The size arguments are zero because SWP_MOVE alone leaves the size as it is.
        PlaceWindow(frame, 0, state.atPress.x + state.keyboardOffset.x, state.atPress.y + state.keyboardOffset.y, 0, 0,
                    SWP_MOVE);
        return;
    }
    const int horizontal = kLeft | kRight, vertical = kBottom | kTop;
    // An edge is picked once per axis and then kept. With a step of 8, Left picks the left edge
    // and widens the frame by 8; Right then brings the offset back to 0 and the same edge to its
    // start. A later Up adds the top edge, so both axes can be sized in one run.
    if (dx && !(state.sizing & horizontal)) {
        state.sizing |= edge;
        state.keyboardOffset.x = dx;
    }
    if (dy && !(state.sizing & vertical)) {
        state.sizing |= edge;
        state.keyboardOffset.y = dy;
    }
    DragBorder(frame, state, state.keyboardOffset);
}

// Keys while keyboard Move or Size runs: true when the key was used.
bool KeyboardTrackingKey(HWND frame, FrameState& state, USHORT flags, USHORT vk) {
    if (!state.keyboardCommand) return false;
    // Key releases and plain characters count as used, so nothing else reacts to them while the
    // run lasts.
    if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return true;
    switch (vk) {
        case VK_NEWLINE:
        case VK_ENTER:
            EndKeyboardTracking(frame, state, true);
            break;
        case VK_ESC:
            EndKeyboardTracking(frame, state, false);
            break;
        default:
            // Keys other than the arrows change nothing in the step but are still reported as
            // used.
            KeyboardTrackingStep(frame, state, vk);
            break;
    }
    return true;
}

// ---- Keys ---------------------------------------------------------------------

// The bar that F10 and Alt enter: the menu, else the system menu.
HWND KeyboardMenu(HWND frame) {
    HWND menu = WinWindowFromID(frame, FID_MENU);
    return menu ? menu : WinWindowFromID(frame, FID_SYSMENU);
}

// Any of the three bars may be in menu mode, and the frame keeps no record of which, so it asks
// each one that exists.
void EndMenus(HWND frame) {
    for (USHORT id : {FID_MENU, FID_SYSMENU, FID_MINMAX}) {
        if (HWND menu = WinWindowFromID(frame, id)) WinSendMsg(menu, MM_ENDMENUMODE, nullptr, nullptr);
    }
}

// ---- Accelerators -------------------------------------------------------------

bool Matches(const ACCEL& accel, USHORT flags, USHORT character, USHORT vk) {
    constexpr USHORT kHeld = KC_SHIFT | KC_CTRL | KC_ALT;  // the same bits as AF_SHIFT, AF_CONTROL, AF_ALT
    // The held keys must match exactly: an entry for Ctrl+S does not answer to Ctrl+Shift+S.
    if ((flags & kHeld) != (accel.fs & kHeld)) return false;
    if (accel.fs & AF_VIRTUALKEY) return (flags & KC_VIRTUALKEY) && vk == accel.key;
    // Only the letters A to Z are folded, so a table entry 'S' (83) and a typed 's' (115) both
    // compare as 115. Other characters have to be equal as they are.
    auto lower = [](USHORT c) { return c >= 'A' && c <= 'Z' ? static_cast<USHORT>(c + ('a' - 'A')) : c; };
    return (accel.fs & AF_CHAR) && (flags & KC_CHAR) && !(flags & KC_VIRTUALKEY) &&
           lower(character & 0xFF) == lower(accel.key);
}

// True when the command is an item of the frame's menu that is disabled:
// its accelerator does nothing then, as the item does.
bool CommandDisabled(HWND frame, USHORT command) {
    HWND menu = WinWindowFromID(frame, FID_MENU);
    // Without a menu there is nothing to be disabled, so the accelerators of such a frame stay
    // active.
    if (!menu) return false;
    const USHORT attributes =
        SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), MPFROMSHORT(MIA_DISABLED)));
    return (attributes & MIA_DISABLED) != 0;
}

// A key of the frame's accelerator table becomes its command, sent on to the
// client as a menu command is.
bool TranslateAccelerator(HWND frame, const FrameState& state, QMSG& qmsg) {
    // The first entry that matches wins, so the order of the table matters when two entries fit
    // the same key. Releases are left alone, which keeps a key from giving its command twice.
    if (!state.accelerators || qmsg.msg != WM_CHAR) return false;
    const USHORT flags = SHORT1FROMMP(qmsg.mp1);
    if (flags & KC_KEYUP) return false;
    for (const ACCEL& accel : state.accelerators->keys) {
        if (!Matches(accel, flags, SHORT1FROMMP(qmsg.mp2), SHORT2FROMMP(qmsg.mp2))) continue;
        if (CommandDisabled(frame, accel.cmd)) {
            // Zeroing the message swallows the key, and true is still returned. The key then
            // neither runs the command nor reaches the system keys below.
            qmsg.msg = 0;
        } else {
            // Addressed to the frame, whose procedure hands WM_COMMAND on to the client. Time and
            // pointer position of the key press are kept.
            qmsg = QMSG{frame,     WM_COMMAND, MPFROMSHORT(accel.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE),
                        qmsg.time, qmsg.ptl};
        }
        return true;
    }
    return false;
}

// The frame's system keys (system_keys.cpp): help, Close, the menu bar, the
// system menu, and Alt+letter for the bar item with that mnemonic. The key
// message is rewritten or swallowed in place.
bool TranslateSystemKey(HWND frame, FrameState& state, QMSG& qmsg) {
    if (qmsg.msg != WM_CHAR) return false;
    const USHORT flags = SHORT1FROMMP(qmsg.mp1);
    if (flags & KC_KEYUP) return false;
    // The virtual key field counts only when its flag is set; zero stands for none.
    const USHORT vk = (flags & KC_VIRTUALKEY) ? SHORT2FROMMP(qmsg.mp2) : 0;
    // Set by a press of Alt and cleared by another key press that gets this far. It comes before
    // the lookup, so keys missing from the table clear it as well.
    state.altPending = vk == VK_ALT;
    const SystemKey* key =
        FindSystemKey(kFrameKeys, KeyStage::Accelerator, flags, SHORT1FROMMP(qmsg.mp2), SHORT2FROMMP(qmsg.mp2));
    if (!key) return false;
    switch (key->action) {
        case SystemAction::Help:
            qmsg.msg = WM_HELP;  // to the focus window, which passes it up to whoever gives help
            qmsg.mp1 = nullptr;
            qmsg.mp2 = MPFROM2SHORT(key->source, FALSE);
            return true;
        case SystemAction::Close:
            // The key was addressed to the window with the focus, so the message has to be
            // redirected to the frame as well as rewritten.
            qmsg.hwnd = frame;
            qmsg.msg = WM_SYSCOMMAND;
            qmsg.mp1 = MPFROMSHORT(SC_CLOSE);
            qmsg.mp2 = MPFROM2SHORT(key->source, FALSE);
            return true;
        case SystemAction::EnterMenuBar:
            // FALSE enters the bar without opening a submenu, whereas the system menu key below
            // passes TRUE to open it at once. The key is swallowed even when the frame has no
            // menu.
            if (HWND menu = KeyboardMenu(frame)) WinSendMsg(menu, MM_STARTMENUMODE, MPFROMLONG(FALSE), nullptr);
            qmsg.msg = 0;
            return true;
        case SystemAction::OpenSystemMenu:
            if (HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU)) {
                WinSendMsg(sysmenu, MM_STARTMENUMODE, MPFROMLONG(TRUE), nullptr);
                qmsg.msg = 0;
                return true;
            }
            // Without a system menu the key stays unchanged and goes on to the focus window.
            return false;
        case SystemAction::OpenBarMnemonic: {
            HWND menu = WinWindowFromID(frame, FID_MENU);
            // A letter that opens no item of the bar is not swallowed, so the focus window still
            // gets it.
            if (menu && OpenBarMnemonic(menu, static_cast<char>(SHORT1FROMMP(qmsg.mp2)))) {
                qmsg.msg = 0;
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

// Alt released with no key in between enters the menu bar.
bool AltReleased(HWND frame, FrameState& state, USHORT flags, USHORT character, USHORT vk) {
    // Read and cleared before the key is looked at, so the release of some other key arriving here
    // ends the wait too.
    const bool pending = state.altPending;
    state.altPending = false;
    const SystemKey* key = FindSystemKey(kFrameKeys, KeyStage::Unused, flags, character, vk);
    if (!pending || !key || key->action != SystemAction::EnterMenuBar) return false;
    if (HWND menu = KeyboardMenu(frame)) WinSendMsg(menu, MM_STARTMENUMODE, MPFROMLONG(FALSE), nullptr);
    return true;
}

// ---- Sizing by the border -----------------------------------------------------------

int EdgesAt(HWND frame, LONG x, LONG y) {
    RECTL r{};
    WinQueryWindowRect(frame, &r);
    const LONG b = FrameBorderWidth(StyleOf(frame));
    const LONG corner = TitleBarHeight();  // corners grab two edges over this length
    int edges = 0;
    if (x < b) edges |= kLeft;
    if (x >= r.xRight - b) edges |= kRight;
    if (y < b) edges |= kBottom;
    if (y >= r.yTop - b) edges |= kTop;
    // Near a corner the border counts for both edges. In a 300 by 200 frame with border 4 and
    // corner length 20, the point (2, 190) gives left and top, while (2, 100) gives left alone. A
    // point inside the border gives 0, which means no drag.
    if (edges & (kLeft | kRight)) {
        if (y < corner) edges |= kBottom;
        if (y >= r.yTop - corner) edges |= kTop;
    }
    if (edges & (kBottom | kTop)) {
        if (x < corner) edges |= kLeft;
        if (x >= r.xRight - corner) edges |= kRight;
    }
    return edges;
}

// Left and bottom edges shift the origin as well as the size, because a window is placed by its
// bottom left corner. Starting at x 100 with width 300, moving the left edge by 30 gives x 130 and
// width 270, so the right edge stays at 400.
void DragBorder(HWND frame, const FrameState& state, POINTL now) {
    const LONG dx = now.x - state.press.x, dy = now.y - state.press.y;
    LONG x = state.atPress.x, y = state.atPress.y, cx = state.atPress.cx, cy = state.atPress.cy;
    if (state.sizing & kLeft) {
        x += dx;
        cx -= dx;
    }
    if (state.sizing & kRight) cx += dx;
    if (state.sizing & kBottom) {
        y += dy;
        cy -= dy;
    }
    if (state.sizing & kTop) cy += dy;
    // Never smaller than the controls need; the edge that does not move stays put.
    const Insets insets = InsetsOf(frame);
    const LONG minCx = 2 * insets.border + 5 * TitleBarHeight();
    // Leaves the client at least one title bar's height below the rows that are present.
    const LONG minCy = 2 * insets.border + insets.titleRow + insets.menuRow + TitleBarHeight();
    if (cx < minCx) {
        // Takes back the part of the shift that went past the minimum. With a minimum width of
        // 108, a left edge dragged by 250 from x 100 and width 300 gives x 350 and width 50; x
        // goes back by 58 to 292, and the right edge is still at 400.
        if (state.sizing & kLeft) x -= minCx - cx;
        cx = minCx;
    }
    if (cy < minCy) {
        if (state.sizing & kBottom) y -= minCy - cy;
        cy = minCy;
    }
    PlaceWindow(frame, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

// The casts keep the sign, since a point left of or below the window is negative. Screen
// coordinates are needed because the frame moves during the drag, which would shift points
// measured from its own corner.
POINTL ScreenPoint(HWND hwnd, MPARAM mp1) {
    POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

void PaintFrame(HWND frame, Painter& painter) {
    const RECTL all{0, 0, painter.Width(), painter.Height()};
    painter.Fill(all, theme::kDialogFace);
    const ULONG style = StyleOf(frame);
    if (style & (FS_SIZEBORDER | FS_DLGBORDER)) {
        painter.Border(all, theme::kDarkEdge, 1);
        // The outline takes one pixel of the border and the bevel fills the rest, so a border of 4
        // gets a bevel of 3.
        const int bevel = std::max<int>(FrameBorderWidth(style) - 1, 1);
        painter.Bevel({1, 1, all.xRight - 1, all.yTop - 1}, true, bevel);
    } else if (style & FS_BORDER) {
        painter.Border(all, theme::kDarkEdge, 1);
    }
}

// Creation comes first, then messages without a state go to the default procedure, then the client
// takes its share, and only what is left reaches the switch. Cases there for messages IsForClient
// accepts would run only in a frame without a client.
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        auto owned = std::make_unique<FrameState>();
        // The reference outlives the move below, because moving a unique_ptr does not move the
        // object. The state is attached before the controls are made, so messages they send the
        // frame during creation find it.
        FrameState& state = *owned;
        SetControlState(hwnd, std::move(owned));
        auto* data = static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1));
        // A TRUE result from WM_CREATE stops the creation. Without creation data, or with a block
        // that is too short, the frame is made without controls.
        if (data && data->cb >= sizeof(FRAMECDATA) && !CreateControls(hwnd, state, *data)) return MRFROMLONG(TRUE);
        return nullptr;
    }
    auto* state = ControlStateOf<FrameState>(hwnd);
    if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Looked up for each message, since the client is not made in WM_CREATE and may be added or
    // replaced later.
    HWND client = WinWindowFromID(hwnd, FID_CLIENT);
    if (IsForClient(msg) && client) return WinSendMsg(client, msg, mp1, mp2);

    switch (msg) {
        case WM_SIZE:
        case WM_UPDATEFRAME:
            Layout(hwnd);
            return nullptr;
        case WM_PAINT: {
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            if (Painter* painter = PainterFromPS(hps)) PaintFrame(hwnd, *painter);
            WinEndPaint(hps);
            return nullptr;
        }
        case WM_ACTIVATE:
            // The first parameter says whether the frame becomes active and goes unchanged to the
            // title bar as its highlight.
            if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSendMsg(title, TBM_SETHILITE, mp1, nullptr);
            return nullptr;
        case WM_SETFOCUS:
            if (!SHORT1FROMMP(mp2)) {
                // Losing the focus ends the run where it stands, as if Enter had been pressed,
                // since the arrow keys would no longer come here.
                if (state->keyboardCommand) EndKeyboardTracking(hwnd, *state, true);
                return nullptr;
            }
            // The frame hands the focus on to its client, unless it keeps it
            // for keyboard Move or Size.
            if (!state->keyboardCommand && client) WinSetFocus(HWND_DESKTOP, client);
            return nullptr;
        case WM_SETWINDOWTEXT: {
            // The default procedure stores the text as the frame's own, and the title bar then
            // gets its copy to draw.
            MRESULT stored = WinDefWindowProc(hwnd, msg, mp1, mp2);
            if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR)) {
                WinSetWindowText(title, static_cast<const char*>(PVOIDFROMMP(mp1)));
            }
            return stored;
        }
        case WM_TRANSLATEACCEL: {
            auto* qmsg = static_cast<QMSG*>(PVOIDFROMMP(mp1));
            // The untranslated key then arrives as WM_CHAR at the frame, which holds the focus
            // during the run.
            if (state->keyboardCommand) return MRFROMLONG(FALSE);  // every key is the move's
            // The program's table goes before the system keys, so an entry in it can take over a
            // key such as F10.
            if (qmsg && TranslateAccelerator(hwnd, *state, *qmsg)) return MRFROMLONG(TRUE);
            return MRFROMLONG(qmsg && TranslateSystemKey(hwnd, *state, *qmsg) ? TRUE : FALSE);
        }
        case WM_CHAR: {
            // Alt released with no key in between enters the menu. (Key
            // presses reset the wait in WM_TRANSLATEACCEL.)
            const USHORT flags = SHORT1FROMMP(mp1);
            if (KeyboardTrackingKey(hwnd, *state, flags, SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
            if (!(flags & KC_KEYUP)) return MRFROMLONG(FALSE);
            return MRFROMLONG(AltReleased(hwnd, *state, flags, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)) ? TRUE : FALSE);
        }
        case WM_SYSCOMMAND:
            // The command may have been picked from an open menu, so menu mode ends before the
            // frame moves, hides or takes the focus.
            EndMenus(hwnd);
            switch (SHORT1FROMMP(mp1)) {
                case SC_MINIMIZE:
                    Minimize(hwnd);
                    return nullptr;
                case SC_MAXIMIZE:
                    Maximize(hwnd, *state);
                    return nullptr;
                case SC_RESTORE:
                    Restore(hwnd, *state);
                    return nullptr;
                case SC_MOVE:
                case SC_SIZE:
                    StartKeyboardTracking(hwnd, *state, SHORT1FROMMP(mp1));
                    return nullptr;
                default:
                    return WinDefWindowProc(hwnd, msg, mp1, mp2);  // Close, and the help commands
            }
        case WM_BUTTON1DOWN: {
            // Comes first because the press below overwrites atPress, which the keyboard run still
            // uses.
            EndKeyboardTracking(hwnd, *state, true);
            WinDefWindowProc(hwnd, msg, mp1, mp2);  // activates
            const ULONG style = StyleOf(hwnd);
            state->sizing = 0;
            if ((style & FS_SIZEBORDER) && !(style & WS_MAXIMIZED)) {
                const auto x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
                state->sizing = EdgesAt(hwnd, x, y);
                // Press point and starting position are taken together, so the first mouse move
                // measures from a matching pair.
                state->press = ScreenPoint(hwnd, mp1);
                WinQueryWindowPos(hwnd, &state->atPress);
            }
            return MRFROMLONG(TRUE);
        }
        case WM_MOUSEMOVE:
            if (state->sizing) DragBorder(hwnd, *state, ScreenPoint(hwnd, mp1));
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP:
            // The frame already has its final size from the last move, so ending the drag takes no
            // further placing.
            state->sizing = 0;
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// The sizing and dialog borders are tested first and win over the thin one, which stays one pixel
// at any display scale.
LONG FrameBorderWidth(ULONG frameStyle) {
    if (frameStyle & (FS_SIZEBORDER | FS_DLGBORDER)) return gfx::Scaled(4);
    if (frameStyle & FS_BORDER) return 1;
    return 0;
}

const IconResource* FrameIcon(HWND frame) {
    auto* state = ControlStateOf<FrameState>(frame);
    return state ? state->icon : nullptr;
}

void RegisterFrameClassLocked() { RegisterClassLocked(WindowClass{WC_FRAME, FrameProc, 0, 0}); }

}  // namespace pm

using namespace pm;

BOOL WinCalcFrameRect(HWND hwndFrame, RECTL* prcl, BOOL fClient) {
    CritSecGate();
    if (!prcl || !WinIsWindow(0, hwndFrame)) return FALSE;
    const Insets insets = InsetsOf(hwndFrame);
    // One formula serves both directions. With border 4, title row 20 and menu row 18, TRUE turns
    // the frame rectangle (0, 0, 300, 200) into the client rectangle (4, 4, 296, 158), the same
    // area Layout gives the client, and FALSE turns it back.
    const LONG sign = fClient ? 1 : -1;
    prcl->xLeft += sign * insets.border;
    prcl->xRight -= sign * insets.border;
    prcl->yBottom += sign * insets.border;
    prcl->yTop -= sign * (insets.border + insets.titleRow + insets.menuRow);
    return TRUE;
}
