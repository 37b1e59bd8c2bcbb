// SPDX-License-Identifier: Apache-2.0
// Drops on a window that takes none, answered as refused on X11. SDL takes
// every drag that offers a file and tells the dragging program that it took
// the drop before the layer has seen it; for a window under a modal dialog,
// or a dialog, the driver answers the drag protocol (XDND) itself instead:
// "not accepted" while the drag moves over the window, and a drop made all
// the same finished as not accepted. On other video systems these do nothing.
#pragma once

#include <vector>

struct _XDisplay;

namespace pm::sdl {

// Starts watching the display's drag messages; once, on the driver's thread.
void WatchRefusedDrops(_XDisplay* display);
// Whether drops on this native window are refused from now on.
void RefuseDrops(unsigned long window, bool refuse);
// Answers the drag messages that came for refusing windows since the last
// call, on the driver's thread; gives the windows that a file was dropped on.
std::vector<unsigned long> AnswerRefusedDrops(_XDisplay* display);

}  // namespace pm::sdl
