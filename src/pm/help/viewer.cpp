// SPDX-License-Identifier: Apache-2.0
// The help viewer window: a heading, a panel's text or a list of panels, and
// a row of buttons: Contents, Index, Back and a search. Each page shown goes
// on a history that Back walks back along.
#include "pm/help/viewer.h"

#include "pm/core.h"
#include "pm/gfx/font.h"
#include "pm/gfx/scale.h"
#include "pm/help/text.h"

#include <algorithm>

namespace pm {

namespace {

// Runs a window that shows one help page at a time, either a panel's text or a list of panels, and
// remembers the pages before it. Buttons, Alt keys, list choices and links end in GoTo, which puts
// the page on view into the history and calls Show; Back takes the last one off and calls Show
// directly. Show is the place where a page turns into window contents. The state hangs on the
// client window, and its library must be set before the first page is shown, which ShowHelpViewer
// does.
constexpr const char* kViewerClass = kHelpViewerClass;
constexpr const char* kContentsTitle = "Help contents";
constexpr const char* kIndexTitle = "Help index";
constexpr const char* kSearchTitle = "Help search";

struct ViewerState : ControlState {
    // Not owned. Null until ShowHelpViewer sets it, and set again on each later call that finds
    // the state; pages hold panel numbers, so they are looked up in whichever library is current.
    const HelpLibrary* library = nullptr;
    HelpPage current;
    // Tells GoTo whether current is a page worth going back to; false in a new viewer and when a
    // hidden one is opened again.
    bool showing = false;
    // Earlier pages, the latest at the end. The page on view is in current and not here.
    std::vector<HelpPage> history;
    std::vector<int> listed;  // the panel of each list item
};

ViewerState* StateOf(HWND client) { return ControlStateOf<ViewerState>(client); }

HWND Item(HWND client, USHORT id) { return WinWindowFromID(client, id); }

LONG Margin() { return gfx::Scaled(8); }
LONG RowHeight() { return gfx::Font::System().MaxBaselineExt() + gfx::Scaled(12); }
LONG ButtonWidth(const char* label) { return gfx::Font::System().TextWidth(label) + gfx::Scaled(24); }

struct ButtonSpec {
    USHORT id;
    const char* label;
};
constexpr ButtonSpec kButtons[] = {{kHelpContentsId, "~Contents"}, {kHelpIndexId, "~Index"}, {kHelpBackId, "~Back"}};
constexpr const char* kSearchLabel = "~Search";

// Places the heading at the top, the buttons at the bottom and the body between them. The origin
// is at the bottom left. Sizes are held to at least 1, or to a small minimum, so a tiny window
// gives no negative ones.
void LayOut(HWND client) {
    RECTL r{};
    WinQueryWindowRect(client, &r);
    const LONG m = Margin(), row = RowHeight();
    const LONG width = std::max<LONG>(r.xRight - 2 * m, 1);
    const LONG headingHeight = gfx::Font::System().MaxBaselineExt() + gfx::Scaled(8);
    PlaceWindow(Item(client, kHelpPanelTitleId), 0, m, r.yTop - m - headingHeight, width, headingHeight,
                SWP_MOVE | SWP_SIZE);
    const LONG bodyBottom = m + row + m;
    // For a height of 400, with margin 8, row 28, heading 24 and a gap of 4, the body starts at 44
    // and is 400 - 8 - 24 - 4 - 44 = 320 high.
    const LONG bodyHeight = std::max<LONG>(r.yTop - m - headingHeight - gfx::Scaled(4) - bodyBottom, 1);
    // Both get the same place, since Show makes just one of them visible; switching between them
    // then needs no new layout.
    for (USHORT id : {kHelpPanelTextId, kHelpListId}) {
        PlaceWindow(Item(client, id), 0, m, bodyBottom, width, bodyHeight, SWP_MOVE | SWP_SIZE);
    }
    LONG x = m;
    for (const ButtonSpec& b : kButtons) {
        const LONG w = ButtonWidth(b.label);
        PlaceWindow(Item(client, b.id), 0, x, m, w, row, SWP_MOVE | SWP_SIZE);
        x += w + gfx::Scaled(4);
    }
    const LONG searchWidth = ButtonWidth(kSearchLabel);
    const LONG fieldLeft = x + gfx::Scaled(8);
    // The field takes what the buttons leave over, but not less than its minimum. The search
    // button is placed after the field, not from the window's edge, so the two do not overlap.
    const LONG fieldWidth = std::max<LONG>(r.xRight - m - searchWidth - gfx::Scaled(4) - fieldLeft, gfx::Scaled(20));
    PlaceWindow(Item(client, kHelpSearchFieldId), 0, fieldLeft, m + gfx::Scaled(3), fieldWidth, row - gfx::Scaled(6),
                SWP_MOVE | SWP_SIZE);
    PlaceWindow(Item(client, kHelpSearchId), 0, fieldLeft + fieldWidth + gfx::Scaled(4), m, searchWidth, row,
                SWP_MOVE | SWP_SIZE);
}

void CreateItems(HWND client) {
    auto create = [&](const char* cls, const char* text, ULONG style, USHORT id) {
        // Created with a token size; LayOut gives the real one at WM_SIZE. The client is both
        // parent and owner, so the controls' notifications come to ViewerProc.
        WinCreateWindow(client, cls, text, style, 0, 0, 1, 1, client, HWND_TOP, id, nullptr, nullptr);
    };
    create(WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER, kHelpPanelTitleId);
    create(kHelpTextClass, "", WS_VISIBLE | WS_TABSTOP, kHelpPanelTextId);
    // Created without WS_VISIBLE because the panel text is there first; Show swaps the two.
    create(WC_LISTBOX, "", WS_TABSTOP, kHelpListId);
    for (const ButtonSpec& b : kButtons) create(WC_BUTTON, b.label, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, b.id);
    create(WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, kHelpSearchFieldId);
    // Keeps the query well within the 96-byte buffer that Search reads it into.
    WinSendMsg(Item(client, kHelpSearchFieldId), EM_SETTEXTLIMIT, MPFROMSHORT(80), nullptr);
    create(WC_BUTTON, kSearchLabel, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kHelpSearchId);
}

void FillList(HWND client, ViewerState& s, const std::vector<const HelpPanel*>& panels) {
    HWND list = Item(client, kHelpListId);
    WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
    // The list box and listed are cleared and filled together, so that item i is always panel
    // listed[i]; OpenListed depends on it.
    s.listed.clear();
    for (const HelpPanel* panel : panels) {
        // Panels without a title have nothing to show in a list. They are left out of both, and
        // can still be reached through a link.
        if (panel->title.empty()) continue;
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(panel->title.c_str()));
        s.listed.push_back(panel->number);
    }
    // The first item is selected so that Enter has something to open at once.
    if (!s.listed.empty()) WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

// Shows the page; false when it names no panel.
bool Show(HWND client, ViewerState& s, const HelpPage& page) {
    std::string heading, windowTitle;
    bool listPage = true;
    switch (page.kind) {
        case HelpPage::Kind::Panel: {
            const HelpPanel* panel = HelpPanelToShow(*s.library, page.panel);
            // Leaves before anything has changed, so the page on view and its state stay as they
            // were.
            if (!panel) return false;
            heading = windowTitle = panel->title;
            // The text control parses and wraps the new text while handling this call, and goes
            // back to its first line.
            WinSetWindowText(Item(client, kHelpPanelTextId), panel->text.c_str());
            listPage = false;
            break;
        }
        case HelpPage::Kind::Contents:
            heading = "Contents";
            windowTitle = kContentsTitle;
            FillList(client, s, s.library->ByNumber());
            break;
        case HelpPage::Kind::Index:
            heading = "Index";
            windowTitle = kIndexTitle;
            FillList(client, s, s.library->ByTitle());
            break;
        case HelpPage::Kind::Search: {
            const auto found = s.library->Search(page.query);
            heading =
                found.empty() ? "No panel holds \"" + page.query + "\"" : "Panels that hold \"" + page.query + "\"";
            windowTitle = kSearchTitle;
            FillList(client, s, found);
            break;
        }
    }
    s.current = page;
    s.showing = true;
    WinSetWindowText(Item(client, kHelpPanelTitleId), heading.c_str());
    WinSetWindowText(WinQueryWindow(client, QW_PARENT), windowTitle.c_str());
    // The contents are filled in by now, so the control that appears already shows the new page.
    WinShowWindow(Item(client, kHelpListId), listPage);
    WinShowWindow(Item(client, kHelpPanelTextId), !listPage);
    // Read from the history as it is now, so callers must push or pop before calling Show.
    WinEnableWindow(Item(client, kHelpBackId), !s.history.empty());
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus != Item(client, kHelpSearchFieldId) || page.kind != HelpPage::Kind::Search || listPage) {
        WinSetFocus(HWND_DESKTOP, Item(client, listPage ? kHelpListId : kHelpPanelTextId));
    }
    return true;
}

// Goes on to a page; what was shown can be had again with Back.
void GoTo(HWND client, const HelpPage& page) {
    ViewerState* s = StateOf(client);
    if (!s) return;
    // Copied, because Show overwrites current.
    const HelpPage before = s->current;
    const bool hadPage = s->showing;
    // Checked before the history is touched. A link to a missing panel then sounds the alarm and
    // leaves no entry that would make Back return to the same page.
    if (!HelpPanelToShow(*s->library, page.panel) && page.kind == HelpPage::Kind::Panel) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    if (hadPage) s->history.push_back(before);
    Show(client, *s, page);
}

void Back(HWND client) {
    ViewerState* s = StateOf(client);
    if (!s || s->history.empty()) return;
    // Also a copy: a reference into the history would dangle after pop_back. The page being left
    // is not saved, so there is no way forward again.
    const HelpPage page = s->history.back();
    s->history.pop_back();
    Show(client, *s, page);
}

void Search(HWND client) {
    char query[96] = {};
    WinQueryWindowText(Item(client, kHelpSearchFieldId), sizeof query, query);
    std::string text = query;
    // An empty query or one of blanks only is refused; otherwise the text is searched as typed,
    // with its blanks.
    if (text.find_first_not_of(' ') == std::string::npos) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    GoTo(client, HelpPage{HelpPage::Kind::Search, 0, text});
}

void OpenListed(HWND client) {
    ViewerState* s = StateOf(client);
    if (!s) return;
    // Read as signed, so that LIT_NONE, the answer when nothing is selected, becomes -1 and is
    // caught by the next check.
    const auto selected = static_cast<SHORT>(
        SHORT1FROMMR(WinSendMsg(Item(client, kHelpListId), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), nullptr)));
    if (selected < 0 || static_cast<size_t>(selected) >= s->listed.size()) return;
    GoTo(client, HelpPage{HelpPage::Kind::Panel, s->listed[static_cast<size_t>(selected)], ""});
}

// The common end of button presses, Alt keys and Enter on a button, so that these act alike. Other
// ids are ignored.
void Command(HWND client, USHORT id) {
    switch (id) {
        case kHelpContentsId:
            GoTo(client, HelpPage{HelpPage::Kind::Contents, 0, ""});
            break;
        case kHelpIndexId:
            GoTo(client, HelpPage{HelpPage::Kind::Index, 0, ""});
            break;
        case kHelpBackId:
            Back(client);
            break;
        case kHelpSearchId:
            Search(client);
            break;
        default:
            break;
    }
}

// Tab and Shift+Tab go round the shown controls that take the focus.
void MoveFocus(HWND client, bool forward) {
    std::vector<HWND> stops;
    // The order of this list is the Tab order. Of the text and the list only the visible one
    // counts, and Back drops out while it is disabled.
    for (USHORT id : {kHelpPanelTextId, kHelpListId, kHelpContentsId, kHelpIndexId, kHelpBackId, kHelpSearchFieldId,
                      kHelpSearchId}) {
        HWND item = Item(client, id);
        if (WinIsWindowVisible(item) && WinIsWindowEnabled(item)) stops.push_back(item);
    }
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), WinQueryFocus(HWND_DESKTOP));
    size_t index = at == stops.end() ? 0 : static_cast<size_t>(at - stops.begin());
    // Wraps at both ends: with six stops, forward from 5 gives 0, and back from 0 gives (0 + 6 -
    // 1) % 6 = 5. If the focus is on none of them, forward takes the first and back the last.
    index = forward ? (at == stops.end() ? 0 : (index + 1) % stops.size()) : (index + stops.size() - 1) % stops.size();
    WinSetFocus(HWND_DESKTOP, stops[index]);
}

// Hides the frame, the client's parent, and destroys nothing, so the same window can be shown
// again later.
void Hide(HWND client) { WinShowWindow(WinQueryWindow(client, QW_PARENT), FALSE); }

// Keys that the focused control left to the viewer.
bool OnKey(HWND client, USHORT flags, USHORT character, USHORT vk) {
    if (flags & KC_KEYUP) return false;
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if ((flags & KC_CHAR) && (flags & KC_ALT)) {
        // Setting this bit makes an ASCII capital small, so Alt+C works with Shift or Caps Lock
        // too: 0x43 becomes 0x63.
        switch (character | 0x20) {
            case 'c':
                Command(client, kHelpContentsId);
                return true;
            case 'i':
                Command(client, kHelpIndexId);
                return true;
            case 'b':
                Command(client, kHelpBackId);
                return true;
            case 's':
                // Moves to the field instead of searching, as there may be no query yet; Enter
                // there, or the button, starts the search.
                WinSetFocus(HWND_DESKTOP, Item(client, kHelpSearchFieldId));
                return true;
            default:
                return false;
        }
    }
    if (!(flags & KC_VIRTUALKEY)) return false;
    switch (vk) {
        case VK_ESC:
            Hide(client);
            return true;
        case VK_TAB:
            // Arrives here from the panel text only when its links are used up, since that control
            // handles Tab itself until then.
            MoveFocus(client, !(flags & KC_SHIFT));
            return true;
        case VK_BACKTAB:
            MoveFocus(client, false);
            return true;
        case VK_BACKSPACE:
            // In the field Backspace deletes a character, so it must not also leave the page.
            if (focus == Item(client, kHelpSearchFieldId)) return false;
            Back(client);
            return true;
        case VK_NEWLINE:
        case VK_ENTER:
            if (focus == Item(client, kHelpSearchFieldId)) {
                Search(client);
                return true;
            }
            // Enter presses the button that has the focus. Elsewhere the key is left to default
            // processing.
            for (USHORT id : {kHelpContentsId, kHelpIndexId, kHelpBackId, kHelpSearchId}) {
                if (focus == Item(client, id)) {
                    Command(client, id);
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

MRESULT ViewerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            // The state must be there before the controls are created, since their messages can
            // lead to code that looks it up.
            SetControlState(hwnd, std::make_unique<ViewerState>());
            CreateItems(hwnd);
            return nullptr;
        case WM_SIZE:
            LayOut(hwnd);
            return nullptr;
        case WM_CHAR:
            // In WM_CHAR, mp1 holds the flags in its low half; mp2 holds the character in its low
            // half and the virtual key in its high half.
            if (OnKey(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2) & 0xFF, SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        case WM_COMMAND:
            Command(hwnd, SHORT1FROMMP(mp1));
            return nullptr;
        case WM_CONTROL:
            if (SHORT1FROMMP(mp1) == kHelpListId && SHORT2FROMMP(mp1) == LN_ENTER) {
                OpenListed(hwnd);
                return MRFROMLONG(TRUE);  // the list's Enter was used
            }
            if (SHORT1FROMMP(mp1) == kHelpPanelTextId && SHORT2FROMMP(mp1) == kHelpLinkChosen) {
                // The text control sends the panel number in mp2, not the link's index. The
                // message was posted, so the control is done with its old text and GoTo may
                // replace it.
                GoTo(hwnd, HelpPage{HelpPage::Kind::Panel, static_cast<int>(LONGFROMMP(mp2)), ""});
            }
            return nullptr;
        case WM_CLOSE:
            // Closing the viewer only hides it; the help instance keeps it.
            Hide(hwnd);
            return nullptr;
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, 0, &r);
            // Paints only the part that needs it, as background between the controls, which draw
            // themselves.
            WinFillRect(hps, &r, CLR_PALEGRAY);
            WinEndPaint(hps);
            return nullptr;
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Beside the window the user asked from, on whichever side has room, its
// top level with that window's, all within the screen.
void PlaceBeside(HWND viewer, HWND beside) {
    const LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    const LONG cx = std::min<LONG>(gfx::Scaled(520), screenCx);
    const LONG cy = std::min<LONG>(gfx::Scaled(440), screenCy);
    SWP owner{};
    if (!beside || !WinQueryWindowPos(beside, &owner)) {
        // Without a usable neighbour, the left half of the screen stands in for it, which puts the
        // viewer to the right and at the top.
        owner = SWP{};
        owner.x = 0;
        owner.y = 0;
        owner.cx = screenCx / 2;
        owner.cy = screenCy;
    }
    LONG x = owner.x + owner.cx;
    // On a screen 1024 wide with a viewer of 520, a window from 100 to 400 gets it at 400; one
    // from 600 to 900 gets it on the left at 80. One from 300 to 800 has room on neither side, so
    // the viewer goes to the right edge at 504 and overlaps it.
    if (x + cx > screenCx) x = owner.x - cx >= 0 ? owner.x - cx : screenCx - cx;
    // Lines up the top edges, as y counts from the bottom. A window from 100 to 300 would put a
    // viewer 440 high at -140, which the clamp below raises to 0.
    LONG y = owner.y + owner.cy - cy;
    x = std::clamp<LONG>(x, 0, std::max<LONG>(screenCx - cx, 0));
    y = std::clamp<LONG>(y, 0, std::max<LONG>(screenCy - cy, 0));
    PlaceWindow(viewer, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

}  // namespace

// The library comes first, so its own panel 0 replaces the built-in one. The built-in panel is
// static, so the pointer returned stays valid after the call.
const HelpPanel* HelpPanelToShow(const HelpLibrary& library, int number) {
    if (const HelpPanel* panel = library.Find(number)) return panel;
    static const HelpPanel usingHelp{
        0, "Using help",
        "Press F1 in any window or dialog for help on it.  Choose an entry of the Help menu for help on help "
        "itself, on the keys, or for the index of all panels.  Press Esc to close this window."};
    return number == 0 ? &usingHelp : nullptr;
}

void RegisterHelpViewerClassLocked() {
    RegisterClassLocked(WindowClass{kViewerClass, ViewerProc, CS_SIZEREDRAW, 0});
    RegisterHelpTextClassLocked();
}

HWND ShowHelpViewer(HWND viewer, const HelpLibrary& library, const HelpPage& page, HWND beside) {
    HWND client = 0;
    // The desktop and object handles pass as windows but are not viewers, so they lead to a new
    // one as well.
    if (WinIsWindow(0, viewer) && viewer != HWND_DESKTOP && viewer != HWND_OBJECT) {
        client = WinWindowFromID(viewer, FID_CLIENT);
    } else {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;
        viewer = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kViewerClass, "", 0, 0, 0, &client);
        if (!viewer) return 0;
    }
    ViewerState* s = StateOf(client);
    if (!s) return viewer;
    s->library = &library;
    // Asked before anything is moved or shown, as it decides two things: a visible viewer keeps
    // its place and adds to its history, while a new or hidden one is placed afresh and starts
    // over.
    const bool wasShown = WinIsWindowVisible(viewer);
    if (!wasShown) PlaceBeside(viewer, beside);
    if (wasShown) {
        GoTo(client, page);
    } else {
        // A viewer opened afresh starts a new history.
        s->history.clear();
        // Makes the old current page count as not shown, so it cannot get into the new history.
        s->showing = false;
        Show(client, *s, page);
    }
    // Without SWP_MOVE and SWP_SIZE the zeros are ignored; the viewer is only shown, raised and
    // activated.
    PlaceWindow(viewer, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    const HelpPage& shown = s->current;
    // Set again although Show has done so, because activating the frame can move the focus.
    WinSetFocus(HWND_DESKTOP, Item(client, shown.kind == HelpPage::Kind::Panel ? kHelpPanelTextId : kHelpListId));
    return viewer;
}

}  // namespace pm
