// SPDX-License-Identifier: Apache-2.0
// The help viewer: the top-level window that shows a help panel, the
// library's contents and index, and the panels a search found, with a way
// back to what it showed before.
#pragma once

#include "pm/help/library.h"
#include "pm/pm.h"

#include <string>

namespace pm {

inline constexpr const char* kHelpViewerClass = "#HelpViewer";  // the class of its client

// Control ids of the viewer's client.
inline constexpr USHORT kHelpPanelTitleId = 1;  // the heading: the panel's title
inline constexpr USHORT kHelpPanelTextId = 2;   // a panel's text (help/text.h)
inline constexpr USHORT kHelpListId = 3;        // the contents, the index or what a search found
inline constexpr USHORT kHelpContentsId = 4;    // the buttons below
inline constexpr USHORT kHelpIndexId = 5;
inline constexpr USHORT kHelpBackId = 6;
inline constexpr USHORT kHelpSearchFieldId = 7;
inline constexpr USHORT kHelpSearchId = 8;

// What the viewer shows.
struct HelpPage {
    enum class Kind { Panel, Contents, Index, Search };
    Kind kind = Kind::Panel;
    int panel = 0;
    std::string query;  // of a search
};

// The panel with this number; panel 0, when the library has none, is a
// "using help" panel of the viewer's own. Null when there is no such panel.
const HelpPanel* HelpPanelToShow(const HelpLibrary& library, int number);

// Shows the page in `viewer`, or in a new viewer when that is no window,
// placed beside `beside` within the screen; returns the viewer's frame.
// The library must outlive the viewer.
HWND ShowHelpViewer(HWND viewer, const HelpLibrary& library, const HelpPage& page, HWND beside);
void RegisterHelpViewerClassLocked();

}  // namespace pm
