// SPDX-License-Identifier: Apache-2.0
// The window list: the entries of programs' main windows, with their titles.
#include "pm/switch_list.h"

#include "kernel/dos.h"
#include "pm/core.h"
#include "pm/driver.h"

#include <cstring>

namespace pm {

namespace {
std::vector<SwitchEntry> entries;  // under LayerMutex()
HSWITCH nextSwitch = 1;
}  // namespace

std::vector<SwitchEntry> SwitchEntries() {
    LayerLock lock(LayerMutex());
    return entries;
}

}  // namespace pm

using namespace pm;

HSWITCH WinAddSwitchEntry(const SWCNTRL* pswctl) {
    CritSecGate();
    if (!pswctl) return 0;
    SwitchEntry entry;
    entry.control = *pswctl;
    entry.control.szSwtitle[MAXNAMEL] = '\0';
    TopLevelInfo info;
    bool shown = false;
    {
        LayerLock lock(LayerMutex());
        entry.handle = nextSwitch++;
        entries.push_back(entry);
        // The native window takes the entry's title.
        Window* w = FindWindowLocked(pswctl->hwnd);
        if (w && w->parent == HWND_DESKTOP && IsShowingLocked(w)) {
            info.hwnd = w->hwnd;
            info.title = entry.control.szSwtitle;
            info.x = w->x;
            info.y = w->y;
            info.cx = w->cx;
            info.cy = w->cy;
            shown = true;
        }
    }
    if (shown && Driver()) Driver()->WindowChanged(info);
    return entry.handle;
}
