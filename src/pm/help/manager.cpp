// SPDX-License-Identifier: Apache-2.0
// The help manager: help instances, their association with frames, and which
// panel a request for help shows.
#include "kernel/dos.h"
#include "pm/controls.h"
#include "pm/core.h"
#include "pm/help/library.h"
#include "pm/help/viewer.h"
#include "pm/resource.h"
#include "pm/testing_hooks.h"

#include <algorithm>

namespace pm {

namespace {

// Turns help requests into a panel, the index or an error message to the application. Requests
// arrive as messages to InstanceProc or through the hooks that RegisterHelpManagerLocked installs.
// The hook functions find the serving instance through InstanceServing, look up the window's table
// entry, and go on to ShowPanel or ShowIndex; both end in ShowPage, which keeps the viewer's
// handle for next time. An instance must be created and associated with a frame before hook
// requests can reach it. The list of instances is shared and guarded by LayerMutex().
constexpr const char* kInstanceClass = "#HelpInstance";

// An instance's state lives in its object window, so its handle is what the
// program keeps and sends HM_DISPLAY_HELP to.
struct HelpInstance : ControlState {
    HelpLibrary library;
    std::vector<HELPTABLEENTRY> table;
    // Kept because subtables are looked up at each request, not when the instance is created. It
    // stays 0 for a table given by address.
    HMODULE tableModule = 0;
    std::string title;
    HWND associated = 0;  // the frame whose window tree this instance serves
    HWND viewer = 0;
};

HelpInstance* InstanceOf(HWND hwnd) { return ControlStateOf<HelpInstance>(hwnd); }

std::vector<HWND>& Instances() {  // under LayerMutex()
    static std::vector<HWND> instances;
    return instances;
}

// Tells the associated window that help failed.
void ReportError(HelpInstance* instance, ULONG code) {
    // Without an associated window the error has no receiver and is dropped.
    if (instance->associated) WinSendMsg(instance->associated, HM_ERROR, MPFROMLONG(code), nullptr);
}

// The window the user asked for help from: the active one, unless that is
// the viewer itself; else the frame the instance serves.
HWND AskingWindow(const HelpInstance& instance) {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (active && active != instance.viewer) return active;
    return instance.associated;
}

void ShowPage(HWND hwndInstance, const HelpPage& page) {
    HelpInstance* instance = InstanceOf(hwndInstance);
    if (!instance) return;
    // The current viewer is passed in and the returned handle replaces it, so the instance tracks
    // one viewer at a time.
    instance->viewer = ShowHelpViewer(instance->viewer, instance->library, page, AskingWindow(*instance));
}

void ShowPanel(HWND hwndInstance, int number) {
    HelpInstance* instance = InstanceOf(hwndInstance);
    if (!instance) return;
    if (ULONG failure = TakeHelpDisplayFailure()) {
        ReportError(instance, failure);
        return;
    }
    // Checked before the viewer is touched, so a missing panel leaves the display as it was and
    // the application gets the error.
    if (!HelpPanelToShow(instance->library, number)) {
        ReportError(instance, HMERR_HELPITEM_NOT_FOUND);
        return;
    }
    ShowPage(hwndInstance, HelpPage{HelpPage::Kind::Panel, number, ""});
}

void ShowIndex(HWND hwndInstance) { ShowPage(hwndInstance, HelpPage{HelpPage::Kind::Index, 0, ""}); }

const HELPTABLEENTRY* EntryFor(HelpInstance* instance, USHORT windowId) {
    auto it = std::find_if(instance->table.begin(), instance->table.end(),
                           [&](const HELPTABLEENTRY& e) { return e.idAppWindow == windowId; });
    // Points into the instance's table, so it holds only while that table is unchanged.
    return it == instance->table.end() ? nullptr : &*it;
}

// The panel of a control or menu item in the subtable of a window's entry.
int SubtablePanel(HelpInstance* instance, const HELPTABLEENTRY& entry, USHORT itemId) {
    const HelpSubtableResource* sub = FindHelpSubtable(instance->tableModule, entry.idSubTable);
    if (!sub) return -1;
    for (const HELPSUBITEM& item : sub->items) {
        if (item.idControl == itemId) return item.idPanel;
    }
    // -1 means no match, since 0 is a valid panel number.
    return -1;
}

// The instance that serves a window: the one associated with its top-level
// window, or with its owner's, up the chain (a dialog owned by a client).
HWND InstanceServing(HWND hwnd) {
    LayerLock lock(LayerMutex());
    for (Window* w = FindWindowLocked(hwnd); w;) {
        Window* top = TopLevelLocked(w);
        if (!top) break;
        for (HWND instance : Instances()) {
            Window* iw = FindWindowLocked(instance);
            // A listed handle is skipped when its window is gone or its state is of another type.
            auto* state = iw ? dynamic_cast<HelpInstance*>(iw->state.get()) : nullptr;
            if (state && state->associated == top->hwnd) return instance;
        }
        // For a dialog owned by a client window, the first round tests the dialog; this step moves
        // to the client, whose top-level window is the frame tested next.
        w = FindWindowLocked(top->owner);
    }
    return 0;
}

USHORT WindowId(HWND hwnd) { return WinQueryWindowUShort(hwnd, QWS_ID); }

HWND TopLevelOf(HWND hwnd) {
    LayerLock lock(LayerMutex());
    Window* top = TopLevelLocked(FindWindowLocked(hwnd));
    return top ? top->hwnd : 0;
}

// False means that no instance serves the window. True means the request was taken, even if it
// ended in an error message.
bool HelpForWindow(HWND hwnd) {
    HWND hwndInstance = InstanceServing(hwnd);
    HelpInstance* instance = hwndInstance ? InstanceOf(hwndInstance) : nullptr;
    if (!instance) return false;
    HWND top = TopLevelOf(hwnd);
    const HELPTABLEENTRY* entry = EntryFor(instance, WindowId(top));
    if (!entry) {
        ReportError(instance, HMERR_HELPITEM_NOT_FOUND);
        return true;
    }
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // The focus window's id counts only if it lies in the same top-level window; ids from another
    // window could match an unrelated subtable item. Otherwise the entry's extended panel is
    // shown.
    int panel = focus && TopLevelOf(focus) == top ? SubtablePanel(instance, *entry, WindowId(focus)) : -1;
    ShowPanel(hwndInstance, panel >= 0 ? panel : entry->idExtPanel);
    return true;
}

bool HelpForMenuItem(HWND frame, USHORT id) {
    HWND hwndInstance = InstanceServing(frame);
    HelpInstance* instance = hwndInstance ? InstanceOf(hwndInstance) : nullptr;
    if (!instance) return false;
    const HELPTABLEENTRY* entry = EntryFor(instance, WindowId(TopLevelOf(frame)));
    int panel = entry ? SubtablePanel(instance, *entry, id) : -1;
    // A missing table entry and a missing subtable item both end here. Unlike HelpForWindow, a
    // menu item has no fall back to the extended panel.
    if (panel < 0) {
        ReportError(instance, HMERR_HELPITEM_NOT_FOUND);
        return true;
    }
    ShowPanel(hwndInstance, panel);
    return true;
}

bool HelpCommand(HWND hwnd, USHORT command) {
    // Other commands leave at once with false. This also means the default case below stands for
    // SC_HELPINDEX alone.
    if (command != SC_HELPEXTENDED && command != SC_HELPKEYS && command != SC_HELPINDEX) return false;
    HWND hwndInstance = InstanceServing(hwnd);
    HelpInstance* instance = hwndInstance ? InstanceOf(hwndInstance) : nullptr;
    if (!instance) return false;
    switch (command) {
        case SC_HELPEXTENDED: {
            const HELPTABLEENTRY* entry = EntryFor(instance, WindowId(TopLevelOf(hwnd)));
            if (entry) {
                ShowPanel(hwndInstance, entry->idExtPanel);
            } else {
                ReportError(instance, HMERR_HELPITEM_NOT_FOUND);
            }
            break;
        }
        case SC_HELPKEYS: {
            // The application names its keys panel.
            ULONG panel = instance->associated
                              ? LONGFROMMR(WinSendMsg(instance->associated, HM_QUERY_KEYS_HELP, nullptr, nullptr))
                              : 0;
            // An answer of 0 counts as no keys panel, so panel 0 cannot be named this way.
            if (panel) {
                ShowPanel(hwndInstance, static_cast<int>(panel));
            } else {
                ReportError(instance, HMERR_HELPITEM_NOT_FOUND);
            }
            break;
        }
        default:
            ShowIndex(hwndInstance);
            break;
    }
    return true;
}

MRESULT InstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case HM_DISPLAY_HELP:
            // The panel number is the low 16 bits of mp1.
            ShowPanel(hwnd, static_cast<int>(SHORT1FROMMP(mp1)));
            return nullptr;
        case HM_EXT_HELP:
            return MRFROMLONG(HelpCommand(hwnd, SC_HELPEXTENDED));
        case HM_KEYS_HELP:
            return MRFROMLONG(HelpCommand(hwnd, SC_HELPKEYS));
        case HM_HELP_INDEX:
            ShowIndex(hwnd);
            return nullptr;
        case WM_DESTROY:
            // The viewer goes with its instance. The state may be missing, since the window exists
            // before WinCreateHelpInstance attaches it.
            if (HelpInstance* instance = InstanceOf(hwnd); instance && instance->viewer) {
                WinDestroyWindow(instance->viewer);
            }
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// The class must be registered before WinCreateHelpInstance can make an instance window. The hooks
// lead help keys, menu items and system commands to the functions above.
void RegisterHelpManagerLocked() {
    RegisterClassLocked(WindowClass{kInstanceClass, InstanceProc, 0, 0});
    RegisterHelpViewerClassLocked();
    Hooks().helpKey = HelpForWindow;
    Hooks().helpMenuItem = HelpForMenuItem;
    Hooks().helpCommand = HelpCommand;
}

}  // namespace pm

using namespace pm;

// Returns 0 only for bad arguments or when the window cannot be created. A missing table or
// library still gives a usable handle, with the reason in ulReturnCode; when several steps fail,
// the last one's code remains.
HWND WinCreateHelpInstance(HAB hab, HELPINIT* init) {
    CritSecGate();
    if (!init || hab == 0) return 0;
    init->ulReturnCode = 0;
    HWND hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    if (!hwnd) return 0;
    auto instance = std::make_unique<HelpInstance>();
    instance->title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "";
    // A help table is given by address, or by resource id with 0xFFFF in the high word.
    auto tableRef = reinterpret_cast<std::uintptr_t>(init->phtHelpTable);
    // 0xFFFF0064 names resource 100. An address such as 0x7F00FFFF0064 has the same low 32 bits,
    // but its upper bits are not zero, so it is taken as a pointer.
    if (init->phtHelpTable && HIUSHORT(static_cast<ULONG>(tableRef)) == 0xFFFF && (tableRef >> 32) == 0) {
        instance->tableModule = init->hmodHelpTableModule;
        if (const HelpTableResource* table =
                FindHelpTable(init->hmodHelpTableModule, LOUSHORT(static_cast<ULONG>(tableRef)))) {
            instance->table = table->entries;
        } else {
            init->ulReturnCode = HMERR_NO_HELP_TABLE;
        }
    } else if (init->phtHelpTable) {
        // The entries are copied, so later changes to the caller's array do not reach the
        // instance.
        instance->table.assign(init->phtHelpTable->entries, init->phtHelpTable->entries + init->phtHelpTable->count);
    }
    if (auto library = HelpLibrary::Load(init->pszHelpLibraryName ? init->pszHelpLibraryName : "")) {
        instance->library = std::move(*library);
    } else {
        init->ulReturnCode = HMERR_OPEN_LIB;
    }
    if (ULONG failure = HelpInstanceFailure()) init->ulReturnCode = failure;
    // Ownership moves to the window here, so instance must not be used afterwards. The handle is
    // listed after this, which lets InstanceServing find it with its state in place.
    SetControlState(hwnd, std::move(instance));
    LayerLock lock(LayerMutex());
    Instances().push_back(hwnd);
    return hwnd;
}

BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
    CritSecGate();
    {
        LayerLock lock(LayerMutex());
        auto& instances = Instances();
        // Only listed handles are accepted, so a second call for the same instance returns FALSE.
        if (std::find(instances.begin(), instances.end(), hwndHelpInstance) == instances.end()) return FALSE;
        std::erase(instances, hwndHelpInstance);
    }
    // The handle is already off the list, so no new request finds a window being destroyed. The
    // lock is released first because destruction runs InstanceProc, which destroys the viewer too.
    return WinDestroyWindow(hwndHelpInstance);
}

BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    CritSecGate();
    HelpInstance* instance = InstanceOf(hwndHelpInstance);
    if (!instance) return FALSE;
    // Replaces any earlier association. InstanceServing compares this with top-level handles, so a
    // child window's handle would not match; 0 ends the association.
    instance->associated = hwndApp;
    return TRUE;
}
