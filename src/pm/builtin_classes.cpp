// SPDX-License-Identifier: Apache-2.0
// The layer's own window classes, registered when the display opens, and the
// few things the controls share.
#include "pm/controls.h"
#include "pm/dialog.h"

namespace pm {

// Each control registers its class in its own file.
void RegisterBuiltinClasses() {
    RegisterStaticClassLocked();
    RegisterButtonClassLocked();
    RegisterEntryFieldClassLocked();
    RegisterListBoxClassLocked();
    RegisterFrameClassLocked();
    RegisterTitleBarClassLocked();
    RegisterMenuClassLocked();
    RegisterDialogFrameClassLocked();
    RegisterMessageBoxClassesLocked();
    RegisterHelpManagerLocked();
}

HWND ControlOwner(HWND control) {
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(control);
    if (!w) return 0;
    HWND owner = w->owner ? w->owner : w->parent;
    return owner == HWND_DESKTOP || owner == HWND_OBJECT ? 0 : owner;
}

MRESULT NotifyOwner(HWND control, USHORT code) {
    HWND owner = ControlOwner(control);
    if (!owner) return nullptr;
    USHORT id = WinQueryWindowUShort(control, QWS_ID);
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(control));
}

std::string WindowText(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* w = FindWindowLocked(hwnd);
    return w ? w->text : std::string();
}

}  // namespace pm
