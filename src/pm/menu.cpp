// SPDX-License-Identifier: Apache-2.0
// The menu control (WC_MENU): a menu bar or a pull-down, its items, and the
// MM_* messages that read and change them.
#include "pm/menu.h"

#include "kernel/dos.h"
#include "pm/controls.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/gfx/text_layout.h"
#include "pm/painter.h"
#include "pm/system_keys.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pm {

namespace {

// The menu and position that hold an item.
struct ItemPlace {
    // A menu of 0 is how FindItem reports that nothing was found; callers test it before they
    // touch state or index.
    HWND menu = 0;
    MenuState* state = nullptr;
    int index = -1;
    // Valid only for a found place: an index of -1 would turn into a huge subscript. It looks the
    // entry up afresh on each call, so the reference must not be kept across an insert into or
    // erase from the items.
    MenuEntry& Entry() const { return state->items[static_cast<size_t>(index)]; }
};

// Checks all of this menu's own items before descending, so with duplicate ids the outer item
// wins; after that the submenus are searched depth first, in item order. The result names the menu
// that really holds the item, which may be a nested pull-down rather than hwnd.
ItemPlace FindItem(HWND hwnd, USHORT id, bool searchSubmenus) {
    auto* menu = ControlStateOf<MenuState>(hwnd);
    if (!menu) return {};
    for (size_t i = 0; i < menu->items.size(); ++i) {
        if (menu->items[i].id == id) return {hwnd, menu, static_cast<int>(i)};
    }
    if (searchSubmenus) {
        for (const MenuEntry& entry : menu->items) {
            if (!entry.submenu) continue;
            if (ItemPlace found = FindItem(entry.submenu, id, true); found.menu) return found;
        }
    }
    return {};
}

// A picture item from a template shows the picture of its system command.
ULONG GlyphOfCommand(USHORT id) {
    switch (id) {
        case SC_SYSMENU:
            return MENUGLYPH_SYSMENU;
        case SC_MINIMIZE:
            return MENUGLYPH_MINIMIZE;
        case SC_MAXIMIZE:
            return MENUGLYPH_MAXIMIZE;
        case SC_RESTORE:
            return MENUGLYPH_RESTORE;
        default:
            return 0;
    }
}

// Creating the window runs MenuProc's WM_CREATE, which builds the items from data and so comes
// back here for each nested submenu. That happens before WinCreateWindow returns, which is why
// data may live on the stack. The style of 0 lacks MS_ACTIONBAR, which makes it a pull-down, and
// LayoutMenu replaces the zero size.
HWND CreatePulldown(HWND owner, const MenuItemTemplate& item) {
    MenuCreateData data{&item.submenu};
    return WinCreateWindow(HWND_DESKTOP, WC_MENU, "", 0, 0, 0, 0, 0, owner, HWND_TOP, item.id, &data, nullptr);
}

// Builds the items; false when a pull-down could not be made (those made so
// far are already in the state and go with the menu).
bool BuildItems(HWND hwnd, MenuState& menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        MenuEntry entry;
        entry.id = item.id;
        // A template item may have no text, and a std::string must not be built from a null
        // pointer.
        entry.text = item.text ? item.text : "";
        entry.style = item.style;
        entry.attribute = item.attribute;
        if (entry.style & MIS_BITMAP) entry.handle = GlyphOfCommand(item.id);
        if (entry.style & MIS_SUBMENU) {
            entry.submenu = CreatePulldown(hwnd, item);
            // The entry is not yet in the list here, so a failed submenu leaves no item behind.
            if (!entry.submenu) return false;
        }
        menu.items.push_back(std::move(entry));
    }
    return true;
}

// Layout comes first so that the repaint finds rectangles that match the new set of items.
void Changed(HWND hwnd, MenuState& menu) {
    LayoutMenu(hwnd, menu);
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Keeps the highlight and the open pull-down on the items they were on.
void ItemRemoved(MenuState& menu, int index) {
    // With the highlight on 3, removing item 1 moves it to 2, and removing item 3 itself clears it
    // to -1. An index of -1 stays as it is, as it is below every valid position.
    auto shift = [index](int& i) {
        if (i == index) {
            i = -1;
        } else if (i > index) {
            --i;
        }
    };
    shift(menu.hilite);
    shift(menu.open);
}

// The counterpart of ItemRemoved, called once the new item is in place. An index equal to the
// insert position moves too, since the item there was pushed along: highlight 2 with an insert at
// 2 becomes 3. The value -1 is never moved, because positions start at 0.
void ItemInserted(MenuState& menu, int index) {
    if (menu.hilite >= index) ++menu.hilite;
    if (menu.open >= index) ++menu.open;
}

MRESULT InsertItem(HWND hwnd, MenuState& menu, const MENUITEM* item, const char* text) {
    if (!item) return MRFROMSHORT(static_cast<USHORT>(MIT_ERROR));
    MenuEntry entry;
    entry.id = item->id;
    entry.text = text ? text : "";
    entry.style = item->afStyle;
    entry.attribute = item->afAttribute;
    entry.submenu = (item->afStyle & MIS_SUBMENU) ? item->hwndSubMenu : 0;
    entry.handle = item->hItem;
    // A submenu handed in by the caller was made elsewhere, so it gets this menu as its owner,
    // just as CreatePulldown gives its windows one.
    if (entry.submenu) WinSetOwner(entry.submenu, hwnd);
    int count = static_cast<int>(menu.items.size());
    // A negative position or one beyond the end appends. With 4 items, -1 and 9 both become 4, and
    // the position really used is what the caller gets back.
    int position = item->iPosition < 0 || item->iPosition > count ? count : item->iPosition;
    menu.items.insert(menu.items.begin() + position, std::move(entry));
    ItemInserted(menu, position);
    Changed(hwnd, menu);
    return MRFROMSHORT(static_cast<USHORT>(position));
}

// Returns the number of items left in the menu that held the item, which may be a submenu. When
// the id is not found the result is hwnd's own unchanged count, or 0 if hwnd has no menu state.
MRESULT DeleteItem(USHORT id, bool searchSubmenus, HWND hwnd) {
    ItemPlace place = FindItem(hwnd, id, searchSubmenus);
    if (!place.menu) {
        auto* menu = ControlStateOf<MenuState>(hwnd);
        return MRFROMSHORT(menu ? static_cast<USHORT>(menu->items.size()) : 0);
    }
    // An item whose pull-down is open must leave menu mode first, while its index and its submenu
    // window are still valid.
    if (place.state->open == place.index) {
        HWND bar = MenuBarOf(place.menu);
        EndMenuMode(bar, true);
    }
    // Saved now because the erase destroys the entry. The window itself is destroyed only after
    // the entry is gone, so the list never holds the handle of a dead window.
    HWND submenu = place.Entry().submenu;
    place.state->items.erase(place.state->items.begin() + place.index);
    ItemRemoved(*place.state, place.index);
    if (submenu) WinDestroyWindow(submenu);
    Changed(place.menu, *place.state);
    return MRFROMSHORT(static_cast<USHORT>(place.state->items.size()));
}

// cchMax counts the terminating zero: "Open" with a cchMax of 3 yields "Op" and returns 2. Without
// a buffer, or with no room, the result is the full length without the zero, so a caller can ask
// for the size first. An unknown id gives an empty string and 0.
MRESULT QueryItemText(HWND hwnd, USHORT id, SHORT cchMax, char* buffer) {
    ItemPlace place = FindItem(hwnd, id, true);
    if (!place.menu) {
        if (buffer && cchMax > 0) buffer[0] = '\0';
        return MRFROMSHORT(0);
    }
    const std::string& text = place.Entry().text;
    if (!buffer || cchMax <= 0) return MRFROMSHORT(static_cast<USHORT>(text.size()));
    size_t n = std::min(text.size(), static_cast<size_t>(cchMax - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return MRFROMSHORT(static_cast<USHORT>(n));
}

POINTL ScreenPointOf(HWND hwnd, MPARAM mp1) {
    // The casts to SHORT keep the sign: a captured mouse can be left of or below the window, and
    // 0xFFFE must then read as -2, not 65534.
    POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    // Desktop coordinates are common to the bar and its pull-downs, which are separate top-level
    // windows.
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
    return p;
}

MRESULT MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        auto state = std::make_unique<MenuState>();
        state->bar = (WinQueryWindowULong(hwnd, QWL_STYLE) & MS_ACTIONBAR) != 0;
        MenuState& menu = *state;
        // The state must be attached before the items are built and laid out: resizing a pull-down
        // sends WM_SIZE back to this procedure, which finds the state through the window. The
        // reference taken above stays good, as moving the pointer does not move the object.
        SetControlState(hwnd, std::move(state));
        auto* data = static_cast<const MenuCreateData*>(PVOIDFROMMP(mp1));
        // Returning TRUE from WM_CREATE makes the window creation fail, which BuildItems of an
        // outer menu then sees as a submenu of 0.
        if (data && data->items && !BuildItems(hwnd, menu, *data->items)) return MRFROMLONG(TRUE);
        LayoutMenu(hwnd, menu);
        return nullptr;
    }
    auto* menu = ControlStateOf<MenuState>(hwnd);
    if (!menu) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Unpacked once for the MM_* messages that carry an item id and a search flag in mp1. For
    // other messages these two values have no such meaning and are not used that way.
    const USHORT id = SHORT1FROMMP(mp1);
    const bool searchSubmenus = SHORT2FROMMP(mp1) != 0;

    switch (msg) {
        case WM_DESTROY: {
            // The capture is released only if this window still holds it, so another window's
            // capture is left alone.
            if (menu->tracking && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
            // Pull-downs are top-level windows, not children: they go with the menu.
            for (MenuEntry& entry : menu->items) {
                if (entry.submenu) WinDestroyWindow(entry.submenu);
                // Cleared so that no later use of the entry reaches the destroyed window.
                entry.submenu = 0;
            }
            return nullptr;
        }
        case WM_SIZE:
            LayoutMenu(hwnd, *menu);
            return nullptr;
        case WM_PAINT: {
            HPS hps = WinBeginPaint(hwnd, 0, nullptr);
            if (Painter* painter = PainterFromPS(hps)) PaintMenu(hwnd, *menu, *painter);
            // Runs even when there is no painter, since each WinBeginPaint needs its WinEndPaint.
            WinEndPaint(hps);
            return nullptr;
        }

        case MM_QUERYITEMCOUNT:
            return MRFROMSHORT(static_cast<USHORT>(menu->items.size()));
        case MM_ITEMIDFROMPOSITION: {
            // The low word is a position here, not an id. Read as signed, 0xFFFF is -1 and is
            // refused.
            auto position = static_cast<SHORT>(id);
            if (position < 0 || static_cast<size_t>(position) >= menu->items.size()) {
                return MRFROMSHORT(static_cast<USHORT>(MIT_ERROR));
            }
            return MRFROMSHORT(menu->items[static_cast<size_t>(position)].id);
        }
        case MM_QUERYITEM: {
            ItemPlace place = FindItem(hwnd, id, searchSubmenus);
            auto* out = static_cast<MENUITEM*>(PVOIDFROMMP(mp2));
            if (!place.menu || !out) return MRFROMLONG(FALSE);
            const MenuEntry& entry = place.Entry();
            *out = MENUITEM{
                static_cast<SHORT>(place.index), entry.style, entry.attribute, entry.id, entry.submenu, entry.handle};
            return MRFROMLONG(TRUE);
        }
        case MM_SETITEMATTR: {
            ItemPlace place = FindItem(hwnd, id, searchSubmenus);
            if (!place.menu) return MRFROMLONG(FALSE);
            USHORT mask = SHORT1FROMMP(mp2);
            USHORT value = SHORT2FROMMP(mp2);
            MenuEntry& entry = place.Entry();
            // Only bits in the mask change. With attribute 0101, mask 0011 and value 0010 in
            // binary, 0100 is kept and 0010 added, giving 0110.
            entry.attribute = static_cast<USHORT>((entry.attribute & ~mask) | (value & mask));
            // Repaints the menu that holds the item, which may be a pull-down and not hwnd.
            WinInvalidateRect(place.menu, nullptr, FALSE);
            return MRFROMLONG(TRUE);
        }
        case MM_QUERYITEMATTR: {
            ItemPlace place = FindItem(hwnd, id, searchSubmenus);
            if (!place.menu) return MRFROMSHORT(0);
            return MRFROMSHORT(static_cast<USHORT>(place.Entry().attribute & SHORT1FROMMP(mp2)));
        }
        case MM_QUERYITEMTEXT:
            // The high word of mp1 is the buffer size for this message, so there is no room for a
            // search flag and QueryItemText always looks in submenus.
            return QueryItemText(hwnd, id, static_cast<SHORT>(SHORT2FROMMP(mp1)), static_cast<char*>(PVOIDFROMMP(mp2)));
        case MM_QUERYITEMRECT: {
            ItemPlace place = FindItem(hwnd, id, searchSubmenus);
            auto* out = static_cast<RECTL*>(PVOIDFROMMP(mp2));
            // The rectangle handed out is relative to the window that holds the item, so for one
            // found in a submenu it is not in hwnd's coordinates.
            if (!place.menu || !out) return MRFROMLONG(FALSE);
            *out = place.Entry().rect;
            return MRFROMLONG(TRUE);
        }
        case MM_INSERTITEM:
            return InsertItem(hwnd, *menu, static_cast<const MENUITEM*>(PVOIDFROMMP(mp1)),
                              static_cast<const char*>(PVOIDFROMMP(mp2)));
        case MM_DELETEITEM:
            return DeleteItem(id, searchSubmenus, hwnd);
        case MM_QUERYSELITEMID:
            return MRFROMSHORT(HighlightedItemId(hwnd, searchSubmenus));
        case MM_STARTMENUMODE:
            if (!menu->bar || menu->items.empty()) return MRFROMLONG(FALSE);
            StartMenuMode(hwnd, LONGFROMMP(mp1) != 0);
            return MRFROMLONG(TRUE);
        case MM_ENDMENUMODE:
            if (menu->bar) EndMenuMode(hwnd, true);
            return nullptr;

        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON1UP:
        case WM_MOUSEMOVE:
            MenuMouse(hwnd, msg, ScreenPointOf(hwnd, mp1));
            return MRFROMLONG(TRUE);
        case WM_TRANSLATEACCEL: {
            // In menu mode the keys are the menu's, but for the few that the
            // table of system keys gives a meaning there.
            if (!menu->tracking) break;
            auto* qmsg = static_cast<QMSG*>(PVOIDFROMMP(mp1));
            const SystemKey* key = FindSystemKey(kMenuModeKeys, KeyStage::Accelerator, SHORT1FROMMP(qmsg->mp1),
                                                 SHORT1FROMMP(qmsg->mp2), SHORT2FROMMP(qmsg->mp2));
            // FALSE says that no accelerator was made of the key, so it goes on as an ordinary
            // WM_CHAR and reaches MenuKey below.
            if (!key) return MRFROMLONG(FALSE);
            if (key->action == SystemAction::LeaveMenuBar) {
                EndMenuMode(hwnd, true);
                // Blanks the queued message, so the key that ended menu mode is not handled a
                // second time as a character.
                qmsg->msg = 0;
                return MRFROMLONG(TRUE);
            }
            if (key->action == SystemAction::Help) {
                // Help for the highlighted item, else the frame's own help.
                USHORT item = HighlightedItemId(hwnd, true);
                HWND frame = WinQueryWindow(hwnd, QW_OWNER);
                // With no highlighted item, no hook installed, or a hook that declines, the key
                // falls through to the default handling.
                if (item != static_cast<USHORT>(MIT_NONE) && Hooks().helpMenuItem &&
                    Hooks().helpMenuItem(frame, item)) {
                    qmsg->msg = 0;
                    return MRFROMLONG(TRUE);
                }
            }
            break;  // on to the frame
        }
        case WM_CHAR:
            if (!menu->tracking) break;
            MenuKey(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
            return MRFROMLONG(TRUE);
        case WM_SETFOCUS:
            if (SHORT1FROMMP(mp2)) {
                // A bar keeps the focus only in menu mode; activation may hand
                // it back later, and then it goes on to the frame's client.
                if (menu->bar && !menu->tracking) {
                    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
                    if (owner) WinSetFocus(HWND_DESKTOP, owner);
                }
            } else if (menu->bar && menu->tracking) {
                EndMenuMode(hwnd, false);
            }
            return nullptr;
        default:
            break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// One line of the system font plus a scaled margin of 3 above and below.
LONG MenuItemHeight() { return gfx::Font::System().MaxBaselineExt() + 2 * gfx::Scaled(3); }
LONG MenuSeparatorHeight() { return gfx::Scaled(8); }
LONG MenuPopupBorder() { return gfx::Scaled(2); }
LONG MenuBarPadding() { return gfx::Scaled(7); }
// The check and arrow columns are as wide as an item is high, so each gives its mark a square
// cell.
LONG MenuCheckColumn() { return MenuItemHeight(); }
LONG MenuArrowColumn() { return MenuItemHeight(); }

namespace {

LONG AcceleratorGap() { return gfx::Scaled(20); }

// An item text is a label, optionally followed by a tab and the accelerator: "Open\tCtrl+O" splits
// into "Open" and "Ctrl+O". Without a tab, find gives npos and substr takes the whole text.
std::string_view LabelPart(std::string_view text) { return text.substr(0, text.find('\t')); }
std::string_view AcceleratorPart(std::string_view text) {
    size_t tab = text.find('\t');
    // The test is needed because npos + 1 wraps to 0, which would return the whole label as the
    // accelerator.
    return tab == std::string_view::npos ? std::string_view{} : text.substr(tab + 1);
}

LONG LabelWidth(std::string_view label) { return gfx::Font::System().TextWidth(gfx::ParseMnemonic(label).text); }

LONG EntryHeight(const MenuEntry& entry) { return entry.IsSeparator() ? MenuSeparatorHeight() : MenuItemHeight(); }

// Lays the items side by side from the left edge, each as high as the bar, without wrapping. With
// cy 20 and a padding of 7, a picture takes 0 to 20 and a label 30 wide then takes 20 to 64.
void PlaceBarItems(MenuState& menu, LONG cy) {
    LONG x = 0;
    for (MenuEntry& entry : menu.items) {
        LONG width = 0;
        if (entry.style & MIS_BITMAP) {
            width = cy;  // square pictures: the system menu box, minimise, maximise
        } else if (entry.IsSeparator()) {
            width = MenuBarPadding();
        } else {
            width = LabelWidth(LabelPart(entry.text)) + 2 * MenuBarPadding();
        }
        entry.rect = RECTL{x, 0, x + width, cy};
        x += width;
    }
}

// Window coordinates start at the bottom left, so the first item is placed at the top and the rest
// go downwards. With cy 100, a border of 2 and items 20 high, the first spans 78 to 98 and the
// second 58 to 78.
void PlacePulldownItems(MenuState& menu, LONG cx, LONG cy) {
    const LONG border = MenuPopupBorder();
    LONG top = cy - border;
    for (MenuEntry& entry : menu.items) {
        LONG height = EntryHeight(entry);
        entry.rect = RECTL{border, top - height, cx - border, top};
        top -= height;
    }
}

struct Size {
    LONG cx = 0;
    LONG cy = 0;
};

// Labels and accelerators form two columns, so the widest of each is taken separately, even when
// they belong to different items. Separators add height but no width.
Size PulldownSize(const MenuState& menu) {
    LONG labels = 0, accelerators = 0, height = 0;
    for (const MenuEntry& entry : menu.items) {
        height += EntryHeight(entry);
        if (entry.IsSeparator()) continue;
        labels = std::max(labels, LabelWidth(LabelPart(entry.text)));
        accelerators = std::max(accelerators, LabelWidth(AcceleratorPart(entry.text)));
    }
    // The gap is added only if some item has an accelerator; a menu without them stays narrower.
    if (accelerators > 0) accelerators += AcceleratorGap();
    const LONG border = MenuPopupBorder();
    return Size{2 * border + MenuCheckColumn() + labels + accelerators + MenuArrowColumn(), 2 * border + height};
}

}  // namespace

// A bar accepts the height its window has, while a pull-down sets its window's size from its
// items. The queried rectangle starts at 0,0, so xRight and yTop serve as width and height.
void LayoutMenu(HWND hwnd, MenuState& menu) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    if (menu.bar) {
        PlaceBarItems(menu, r.yTop);
        return;
    }
    Size size = PulldownSize(menu);
    // This comparison also ends the recursion: the resize leads to WM_SIZE and back into
    // LayoutMenu, which then finds the sizes equal and only places the items.
    if (size.cx != r.xRight || size.cy != r.yTop) {
        // The pull-down takes the size its items need; WM_SIZE places them.
        PlaceWindow(hwnd, 0, 0, 0, size.cx, size.cy, SWP_SIZE);
        // Read again so that the items are placed by the size the window has now, not the one from
        // before the resize.
        WinQueryWindowRect(hwnd, &r);
    }
    PlacePulldownItems(menu, r.xRight, r.yTop);
}

// x and y are in the menu window's own coordinates. Left and bottom edges count as inside, right
// and top do not, so a point on the edge between two neighbours hits just one of them. A point on
// the border or outside gives -1.
int MenuItemAt(const MenuState& menu, LONG x, LONG y) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const RECTL& r = menu.items[i].rect;
        if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return static_cast<int>(i);
    }
    return -1;
}

int MenuItemByMnemonic(const MenuState& menu, char letter) {
    // The cast to unsigned char matters for letters above 127, as tolower is undefined for
    // negative values other than EOF.
    const int wanted = std::tolower(static_cast<unsigned char>(letter));
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const MenuEntry& entry = menu.items[i];
        if (entry.IsSeparator() || (entry.style & MIS_BITMAP)) continue;
        // Only the label is parsed, so a mark in the accelerator text cannot select the item. If
        // two items share a letter, the first one wins.
        gfx::MnemonicLabel label = gfx::ParseMnemonic(LabelPart(entry.text));
        // An empty mark range means the label has no mnemonic, and there is no marked character to
        // read below.
        if (label.markEnd == label.markBegin) continue;
        if (std::tolower(static_cast<unsigned char>(label.text[label.markBegin])) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void RegisterMenuClassLocked() { RegisterClassLocked(WindowClass{WC_MENU, MenuProc, 0, 0}); }

}  // namespace pm

using namespace pm;

// Returns 0 both when the module has no such menu and when the window cannot be created; in either
// case the frame is not told to update. The bar is a child of the frame and owned by it, and is
// created with no size.
HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, USHORT idMenu) {
    CritSecGate();
    const MenuTemplate* menu = FindMenu(hmod, idMenu);
    if (!menu) return 0;
    MenuCreateData data{&menu->items};
    HWND bar = WinCreateWindow(hwndFrame, WC_MENU, "", MS_ACTIONBAR | WS_VISIBLE, 0, 0, 0, 0, hwndFrame, HWND_TOP,
                               FID_MENU, &data, nullptr);
    // The frame makes room for its new menu.
    if (bar) WinSendMsg(hwndFrame, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
    return bar;
}
