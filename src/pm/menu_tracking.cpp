// SPDX-License-Identifier: Apache-2.0
// Menu mode: while the user moves through a menu bar and its pull-downs, the
// bar holds the focus and the mouse capture, opens and closes the pull-downs,
// and, when an item is chosen, leaves menu mode and posts the item's command.
#include "pm/menu.h"
#include "pm/system_keys.h"

#include <algorithm>

namespace pm {

namespace {

// Turns mouse and key messages into changes of the menus' states, and those into windows shown,
// hidden or repainted. The bar's state says whether menu mode is on; each menu's open index leads
// to the pull-down below it, so the open menus form a chain that starts at the bar. MenuMouse and
// MenuKey find the menu concerned in that chain and act through shared helpers that highlight,
// open, close or choose an item. StartMenuMode takes capture and focus before items are opened,
// and EndMenuMode undoes this. Calls that move the focus can end menu mode, so the tracking flag
// is read again after them.
MenuState* StateOf(HWND menu) { return ControlStateOf<MenuState>(menu); }

// The lock is held for as long as the Window pointer is used; only the handle leaves the function,
// or 0 when there is no top-level window.
HWND TopLevelOf(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* top = TopLevelLocked(FindWindowLocked(hwnd));
    return top ? top->hwnd : 0;
}

// The bar and the pull-downs open below it, outermost first.
std::vector<HWND> OpenChain(HWND bar) {
    // With a pull-down and one cascade open this gives bar, pull-down, cascade. A bar that has a
    // state yields at least itself, which MenuKey relies on when it takes the last element.
    std::vector<HWND> chain;
    for (HWND menu = bar; menu;) {
        MenuState* state = StateOf(menu);
        if (!state) break;
        chain.push_back(menu);
        menu = state->open >= 0 ? state->items[static_cast<size_t>(state->open)].submenu : 0;
    }
    return chain;
}

// The next item that can be highlighted, going round; -1 when there is none.
int Step(const MenuState& menu, int from, int direction) {
    const int count = static_cast<int>(menu.items.size());
    int i = from;
    for (int tries = 0; tries < count; ++tries) {
        // Adding count keeps the remainder from going negative: of 5 items, one step back from 0
        // is (0 - 1 + 5) % 5 = 4. A start of -1 enters at the first or last item. The starting
        // item is tried last, so a lone candidate returns itself, and an empty menu never reaches
        // the division.
        i = i < 0 ? (direction > 0 ? 0 : count - 1) : (i + direction + count) % count;
        if (menu.items[static_cast<size_t>(i)].CanHighlight()) return i;
    }
    return -1;
}

// Where a pull-down opened from the keyboard starts: its first item that
// can be chosen, else its first item at all.
int FirstChoosable(const MenuState& menu) {
    for (size_t i = 0; i < menu.items.size(); ++i) {
        if (menu.items[i].CanHighlight() && !menu.items[i].IsDisabled()) return static_cast<int>(i);
    }
    return Step(menu, -1, 1);
}

// The index must be -1 or lie within the items; the upper end is not checked here. A separator
// counts as -1, and an unchanged highlight causes no repaint.
void Highlight(HWND menu, MenuState& state, int index) {
    if (index >= 0 && !state.items[static_cast<size_t>(index)].CanHighlight()) index = -1;
    if (state.hilite == index) return;
    state.hilite = index;
    WinInvalidateRect(menu, nullptr, FALSE);
}

// Hides the pull-down open below this menu, and those below it.
void CloseSubmenus(HWND menu) {
    MenuState* state = StateOf(menu);
    if (!state || state->open < 0) return;
    HWND pulldown = state->items[static_cast<size_t>(state->open)].submenu;
    // Cleared before the recursion, so the chain already ends at this menu while the deeper ones
    // are hidden. This menu keeps its own highlight, so after Esc the item that led to the
    // pull-down is still marked.
    state->open = -1;
    WinInvalidateRect(menu, nullptr, FALSE);
    if (!pulldown) return;
    CloseSubmenus(pulldown);
    if (MenuState* inner = StateOf(pulldown)) inner->hilite = -1;
    PlaceWindow(pulldown, 0, 0, 0, 0, 0, SWP_HIDE);
}

// Below a bar item, or beside the item of a pull-down, kept on the screen.
void ShowPulldown(HWND menu, const MenuState& state, const RECTL& item, HWND pulldown) {
    // The item's lower left and upper right corners, as y grows upward. A bar's pull-down hangs
    // from the first, a cascade starts at the second.
    POINTL corners[2] = {{item.xLeft, item.yBottom}, {item.xRight, item.yTop}};
    WinMapWindowPoints(menu, HWND_DESKTOP, corners, 2);
    RECTL size{};
    WinQueryWindowRect(pulldown, &size);
    const LONG cx = size.xRight, cy = size.yTop;
    const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    LONG x = 0, y = 0;
    if (state.bar) {
        x = corners[0].x;
        y = corners[0].y - cy;
        // An item whose lower edge is at y 150 with a pull-down 200 high gives -50, so the
        // pull-down goes above if it fits there. If it fits neither way, the clamp below moves it
        // onto the screen.
        if (y < 0 && corners[1].y + cy <= screenCy) y = corners[1].y;  // no room below: above
    } else {
        // The cascade's first item level with its item, over the menu's border.
        const LONG border = MenuPopupBorder();
        x = corners[1].x + border;
        // With the item's top at 400, a border of 3 and a height of 150, y is 253 and the
        // cascade's top 403, so its border lies above the item's level.
        y = corners[1].y + border - cy;
        if (x + cx > screenCx) {
            POINTL menuLeft{0, 0};
            WinMapWindowPoints(menu, HWND_DESKTOP, &menuLeft, 1);
            // No room on the right: the cascade goes left of the whole parent menu, not just of
            // the item.
            x = menuLeft.x - cx;
        }
    }
    // std::clamp needs a low bound no greater than the high one. The inner max ensures that when
    // the menu is larger than the screen, which then puts it at 0.
    x = std::clamp<LONG>(x, 0, std::max<LONG>(screenCx - cx, 0));
    y = std::clamp<LONG>(y, 0, std::max<LONG>(screenCy - cy, 0));
    PlaceWindow(pulldown, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ZORDER);
}

// Highlights the item and opens its pull-down, closing any other.
void OpenItem(HWND menu, int index, bool highlightFirst) {
    MenuState* state = StateOf(menu);
    if (!state || index < 0 || static_cast<size_t>(index) >= state->items.size()) return;
    Highlight(menu, *state, index);
    // An open pull-down is left as it is, with its own highlight and cascades, even when
    // highlightFirst is set.
    if (state->open == index) return;
    CloseSubmenus(menu);
    const MenuEntry& entry = state->items[static_cast<size_t>(index)];
    HWND pulldown = entry.submenu;
    MenuState* inner = pulldown ? StateOf(pulldown) : nullptr;
    // A disabled item, or one without a pull-down, still gets the highlight and closes its
    // neighbour's pull-down, but opens nothing.
    if (!inner || entry.IsDisabled()) return;
    inner->hilite = highlightFirst ? FirstChoosable(*inner) : -1;
    const RECTL rect = entry.rect;
    state->open = index;
    ShowPulldown(menu, *state, rect, pulldown);
    WinInvalidateRect(pulldown, nullptr, FALSE);
}

// The item is chosen: a pull-down opens; a command leaves menu mode and goes
// to the bar's frame. Separators and disabled items do nothing.
void Choose(HWND menu, int index) {
    MenuState* state = StateOf(menu);
    if (!state || index < 0 || static_cast<size_t>(index) >= state->items.size()) return;
    // A copy, so the id and style used after EndMenuMode do not depend on the menu's item list.
    const MenuEntry entry = state->items[static_cast<size_t>(index)];
    if (entry.IsSeparator() || entry.IsDisabled()) return;
    if (entry.submenu) {
        OpenItem(menu, index, true);
        return;
    }
    HWND bar = MenuBarOf(menu);
    HWND target = WinQueryWindow(bar, QW_OWNER);
    if (!target) target = WinQueryWindow(bar, QW_PARENT);
    // Menu mode ends before the command is posted, so the pull-downs are closed and the focus is
    // given back by the time the owner takes the message from its queue.
    EndMenuMode(bar, true);
    const ULONG msg = (entry.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
    WinPostMsg(target, msg, MPFROMSHORT(entry.id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

// Takes the point by value and converts it in place. The right and top edges do not belong to the
// window, and a hidden one holds no point.
bool ContainsScreenPoint(HWND menu, POINTL screen) {
    if (!WinIsWindowVisible(menu)) return false;
    RECTL r{};
    WinQueryWindowRect(menu, &r);
    WinMapWindowPoints(HWND_DESKTOP, menu, &screen, 1);
    return screen.x >= 0 && screen.y >= 0 && screen.x < r.xRight && screen.y < r.yTop;
}

// A press or a move over an item of a pull-down.
void PointAt(HWND menu, int index) {
    MenuState* state = StateOf(menu);
    // Over a border or gap the index is -1 and nothing changes, so a cascade stays open while the
    // mouse crosses to it.
    if (!state || index < 0) return;
    const MenuEntry& entry = state->items[static_cast<size_t>(index)];
    if (!entry.CanHighlight()) return;
    if (entry.submenu) {
        OpenItem(menu, index, false);
    } else {
        CloseSubmenus(menu);
        Highlight(menu, *state, index);
    }
}

}  // namespace

// Climbs from owner to owner until it meets a bar. If the climb ends without one, the topmost menu
// found is returned, and a window with no menu state returns itself.
HWND MenuBarOf(HWND menu) {
    HWND last = menu;
    for (HWND m = menu; m;) {
        MenuState* state = StateOf(m);
        if (!state) break;
        last = m;
        if (state->bar) break;
        m = WinQueryWindow(m, QW_OWNER);
    }
    return last;
}

void StartMenuMode(HWND bar, bool openFirst) {
    MenuState* state = StateOf(bar);
    if (!state || !state->bar) return;
    if (!state->tracking) {
        // Set before the capture and focus calls, so whatever runs during them already finds the
        // bar in menu mode. The old focus must be read before the bar takes it.
        state->tracking = true;
        state->altDown = false;
        state->focusBefore = WinQueryFocus(HWND_DESKTOP);
        // The capture first: another bar that loses the focus to this one
        // must not release it.
        WinSetCapture(HWND_DESKTOP, bar);
        WinSetFocus(HWND_DESKTOP, bar);
        if (!state->tracking) return;
    }
    // May be -1 for a bar with nothing to highlight; OpenItem then returns at once and Highlight
    // accepts it as none.
    const int first = Step(*state, -1, 1);
    if (openFirst) {
        OpenItem(bar, first, true);
    } else {
        Highlight(bar, *state, first);
    }
}

void EndMenuMode(HWND bar, bool restoreFocus) {
    MenuState* state = StateOf(bar);
    if (!state || !state->tracking) return;
    // Cleared first, so a second call made while the capture or focus changes below returns at the
    // check above.
    state->tracking = false;
    CloseSubmenus(bar);
    Highlight(bar, *state, -1);
    if (WinQueryCapture(HWND_DESKTOP) == bar) WinSetCapture(HWND_DESKTOP, 0);
    // If the focus has already moved elsewhere, it is left there.
    if (!restoreFocus || WinQueryFocus(HWND_DESKTOP) != bar) return;
    HWND back = state->focusBefore;
    HWND frame = WinQueryWindow(bar, QW_OWNER);
    // The old focus window is used only if it still exists, is not the bar and shares the bar's
    // top-level window; otherwise the frame gets the focus.
    if (!back || back == bar || !WinIsWindow(0, back) || TopLevelOf(back) != TopLevelOf(bar)) back = frame;
    if (back) WinSetFocus(HWND_DESKTOP, back);
}

void MenuMouse(HWND menu, ULONG msg, POINTL screen) {
    HWND bar = MenuBarOf(menu);
    MenuState* barState = StateOf(bar);
    if (!barState) return;
    HWND hit = 0;
    std::vector<HWND> chain = barState->tracking ? OpenChain(bar) : std::vector<HWND>{bar};
    // Searched from the innermost menu outward, because a pull-down can cover part of the menu it
    // came from. Outside menu mode only the bar itself is tested.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (ContainsScreenPoint(*it, screen)) {
            hit = *it;
            break;
        }
    }
    int index = -1;
    if (hit) {
        POINTL local = screen;
        WinMapWindowPoints(HWND_DESKTOP, hit, &local, 1);
        index = MenuItemAt(*StateOf(hit), local.x, local.y);
    }

    switch (msg) {
        case WM_BUTTON1DBLCLK:
            // A double click on the system menu's box closes its window.
            if (hit == bar && index >= 0 && barState->items[static_cast<size_t>(index)].id == SC_SYSMENU) {
                HWND frame = WinQueryWindow(bar, QW_OWNER);
                EndMenuMode(bar, true);
                if (frame) WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
                return;
            }
            [[fallthrough]];
        case WM_BUTTON1DOWN:
            if (!hit) {
                EndMenuMode(bar, true);  // a press outside every menu leaves it
                return;
            }
            if (!barState->tracking) StartMenuMode(bar, false);
            // Taking the focus can end menu mode again; the press then opens nothing.
            if (!barState->tracking) return;
            if (hit == bar) {
                if (index >= 0) {
                    OpenItem(bar, index, false);
                } else {
                    CloseSubmenus(bar);
                    Highlight(bar, *barState, -1);
                }
            } else {
                PointAt(hit, index);
            }
            return;
        case WM_MOUSEMOVE:
            if (!barState->tracking || !hit || index < 0) return;
            // Moving over the bar opens items only once a pull-down is shown, while moving inside
            // a pull-down always follows the mouse.
            if (hit != bar) {
                PointAt(hit, index);
            } else if (barState->open >= 0 && index != barState->open) {
                OpenItem(bar, index, false);  // sliding along a pulled-down bar
            }
            return;
        case WM_BUTTON1UP:
            if (!barState->tracking) return;
            // Releasing over an item with a submenu chooses nothing, so a click leaves its
            // pull-down open.
            if (hit && index >= 0 && !StateOf(hit)->items[static_cast<size_t>(index)].submenu) {
                Choose(hit, index);
                if (!barState->tracking) return;
            }
            // A bar button (minimise, maximise) released away from it.
            if (barState->open < 0) EndMenuMode(bar, true);
            return;
        default:
            return;
    }
}

void MenuKey(HWND bar, USHORT flags, USHORT character, USHORT virtualKey) {
    MenuState* barState = StateOf(bar);
    if (!barState || !barState->tracking) return;
    const USHORT vk = (flags & KC_VIRTUALKEY) ? virtualKey : 0;
    if (flags & KC_KEYUP) {
        // Alt pressed and released alone leaves the menu, as it entered it.
        const SystemKey* key = FindSystemKey(kMenuModeKeys, KeyStage::Unused, flags, character, virtualKey);
        if (key && key->action == SystemAction::LeaveMenuBar && barState->altDown) EndMenuMode(bar, true);
        return;
    }
    // Any other key press clears the flag, so releasing Alt after Alt+letter does not leave the
    // menu.
    barState->altDown = vk == VK_ALT;
    if (barState->altDown) return;

    std::vector<HWND> chain = OpenChain(bar);
    HWND deepest = chain.back();
    MenuState* menu = StateOf(deepest);
    const bool inBar = deepest == bar;
    HWND parentOfDeepest = chain.size() > 1 ? chain[chain.size() - 2] : 0;

    switch (vk) {
        case VK_ESC:
            if (inBar) {
                EndMenuMode(bar, true);
            } else {
                CloseSubmenus(parentOfDeepest);
            }
            return;
        case VK_LEFT:
            if (inBar) {
                Highlight(bar, *barState, Step(*barState, barState->hilite, -1));
            } else if (chain.size() > 2) {
                CloseSubmenus(parentOfDeepest);  // back out of a cascade
            } else {
                // From a first-level pull-down, Left opens the neighbour on the bar, going round:
                // from item 0 of 4 to item 3. OpenItem closes the old one.
                OpenItem(bar, Step(*barState, barState->hilite, -1), true);
            }
            return;
        case VK_RIGHT:
            if (inBar) {
                Highlight(bar, *barState, Step(*barState, barState->hilite, 1));
            } else if (menu->hilite >= 0 && menu->items[static_cast<size_t>(menu->hilite)].submenu &&
                       !menu->items[static_cast<size_t>(menu->hilite)].IsDisabled()) {
                OpenItem(deepest, menu->hilite, true);
            } else {
                // Reached when the highlighted item has no cascade to enter. Even from deep inside
                // one, the next bar item opens and the whole old chain closes.
                OpenItem(bar, Step(*barState, barState->hilite, 1), true);
            }
            return;
        case VK_DOWN:
        case VK_UP:
            if (inBar) {
                OpenItem(bar, barState->hilite, true);
            } else {
                Highlight(deepest, *menu, Step(*menu, menu->hilite, vk == VK_DOWN ? 1 : -1));
            }
            return;
        case VK_NEWLINE:
        case VK_ENTER:
            // Without a highlight the index is -1, which Choose ignores.
            Choose(deepest, menu->hilite);
            return;
        default:
            break;
    }
    if ((flags & KC_CHAR) && character) {
        const char letter = static_cast<char>(character);
        // Alt+letter is looked up in the bar even while a pull-down is open; a plain letter is
        // looked up in the innermost menu.
        if (flags & KC_ALT) {
            OpenBarMnemonic(bar, letter);
            return;
        }
        const int index = MenuItemByMnemonic(*menu, letter);
        if (index >= 0) {
            // Done before choosing, so a disabled item found by its letter is at least
            // highlighted, though Choose then does nothing.
            Highlight(deepest, *menu, index);
            Choose(deepest, index);
        }
    }
}

bool OpenBarMnemonic(HWND bar, char letter) {
    MenuState* state = StateOf(bar);
    if (!state || !state->bar) return false;
    const int index = MenuItemByMnemonic(*state, letter);
    if (index < 0) return false;
    StartMenuMode(bar, false);
    // Still true: the letter belonged to an item, even if menu mode ended while the focus moved.
    if (!state->tracking) return true;
    // Closing first makes a repeated mnemonic start afresh; otherwise OpenItem would find the item
    // already open and leave its inner highlight alone.
    CloseSubmenus(bar);
    Highlight(bar, *state, index);
    Choose(bar, index);
    return true;
}

USHORT HighlightedItemId(HWND menu, bool followSubmenus) {
    MenuState* state = StateOf(menu);
    if (!state) return static_cast<USHORT>(MIT_NONE);
    if (followSubmenus && state->open >= 0) {
        USHORT inner = HighlightedItemId(state->items[static_cast<size_t>(state->open)].submenu, true);
        // The innermost highlight wins. A pull-down opened by mouse has none at first, so the id
        // of the item it hangs from is returned instead.
        if (inner != static_cast<USHORT>(MIT_NONE)) return inner;
    }
    return state->hilite >= 0 ? state->items[static_cast<size_t>(state->hilite)].id : static_cast<USHORT>(MIT_NONE);
}

}  // namespace pm
