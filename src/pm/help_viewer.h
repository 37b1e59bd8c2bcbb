// The help viewer: the top-level window that shows one help panel.
#pragma once

#include "pm/pm.h"

#include <string>

namespace pm {

// Control ids of the viewer's client: the panel's title and its text.
inline constexpr USHORT kHelpPanelTitleId = 1;
inline constexpr USHORT kHelpPanelTextId = 2;

// Shows the panel in `viewer`, or in a new viewer when that is no window;
// returns the viewer's frame.
HWND ShowHelpViewer(HWND viewer, const std::string& windowTitle, const std::string& panelTitle,
                    const std::string& text);
void RegisterHelpViewerClassLocked();

}  // namespace pm
