// SPDX-License-Identifier: Apache-2.0
// The menu control's inner parts: its items, its sizes, and menu mode (the
// time while a menu bar holds the focus and its pull-downs are open).
//
// A menu bar (style MS_ACTIONBAR) is a child of its frame and posts its
// commands to its owner, the frame. Each pull-down is a WC_MENU window of its
// own with parent HWND_DESKTOP, owned by the menu that holds it and hidden
// until pulled down. All menus of one bar live on the bar's thread, so the
// bar works on its pull-downs' state directly while it tracks them.
#pragma once

#include "pm/core.h"
#include "pm/resource.h"

#include <string>
#include <string_view>
#include <vector>

namespace pm {

class Painter;

// pCtlData of WinCreateWindow(WC_MENU): the items to build the menu from.
struct MenuCreateData {
    const std::vector<MenuItemTemplate>* items = nullptr;
};

struct MenuEntry {
    USHORT id = 0;
    std::string text;  // "~" marks the mnemonic; a tab parts off the accelerator text
    USHORT style = MIS_TEXT;
    USHORT attribute = 0;
    HWND submenu = 0;
    ULONG handle = 0;  // MENUGLYPH_* of a MIS_BITMAP item
    RECTL rect{};      // in the menu window's coordinates

    bool IsSeparator() const { return style & MIS_SEPARATOR; }
    bool IsDisabled() const { return attribute & MIA_DISABLED; }
    // Separators are never highlighted; disabled items are, but do nothing.
    bool CanHighlight() const { return !IsSeparator(); }
};

struct MenuState : ControlState {
    bool bar = false;
    std::vector<MenuEntry> items;
    int hilite = -1;  // the highlighted item
    int open = -1;    // the item whose pull-down is shown

    // Menu bars only: menu mode.
    bool tracking = false;
    HWND focusBefore = 0;  // where the focus goes back to
    bool altDown = false;  // Alt pressed with no other key since: its release leaves the menu
};

// Sizes in pixels at the display scale.
LONG MenuItemHeight();  // a text item; also the height of a menu bar
LONG MenuSeparatorHeight();
LONG MenuPopupBorder();
LONG MenuBarPadding();   // left and right of a bar item's text
LONG MenuCheckColumn();  // a pull-down's room for check marks, left of the text
LONG MenuArrowColumn();  // and for the arrow of a cascade, right of it

// Lays the items out in the window's current size. A pull-down first takes the
// size its items need.
void LayoutMenu(HWND hwnd, MenuState& menu);
// The item that holds a point in the menu's coordinates, or -1.
int MenuItemAt(const MenuState& menu, LONG x, LONG y);
// The item with the mnemonic letter (case ignored), or -1.
int MenuItemByMnemonic(const MenuState& menu, char letter);

// Painting of one menu window.
void PaintMenu(HWND hwnd, const MenuState& menu, Painter& painter);

// Menu mode, carried out by the bar (menu_tracking.cpp).
void StartMenuMode(HWND bar, bool openFirst);
void EndMenuMode(HWND bar, bool restoreFocus);
// Mouse messages of the bar or of one of its pull-downs, the point in screen
// coordinates.
void MenuMouse(HWND menu, ULONG msg, POINTL screen);
// WM_CHAR at the bar in menu mode.
void MenuKey(HWND bar, USHORT flags, USHORT character, USHORT virtualKey);
// Opens the bar item with this mnemonic (Alt+letter); false when none has it.
bool OpenBarMnemonic(HWND bar, char letter);
// The id of the highlighted item, following open pull-downs; MIT_NONE if none.
USHORT HighlightedItemId(HWND menu, bool followSubmenus);
// The bar above a pull-down (the menu itself for a bar).
HWND MenuBarOf(HWND menu);

}  // namespace pm
