// SPDX-License-Identifier: Apache-2.0
// Finding a program's resources, and loading strings from its string table.
#include "kernel/dos.h"
#include "pm/resource.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace pm {

namespace {
// Keeps a pointer to one registered module and finds its menus, dialogs, strings and other
// resources by id. UseProgramResources has to come first: until it has stored a module, and for a
// handle other than 0, lookups give null and WinLoadString returns 0. The Find functions go
// through FindIn and return pointers into the module's own vectors, so changing a vector can
// invalidate what a caller still holds.
std::atomic<const ResourceModule*> programModule{nullptr};

template <typename T>
const T* FindById(const std::vector<T>& items, USHORT id) {
    // With duplicate ids the first entry in the vector wins.
    auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

// Only the program's own module (handle 0) holds resources.
const ResourceModule* Module(HMODULE hmod) { return hmod == 0 ? programModule.load() : nullptr; }
}  // namespace

void UseProgramResources(const ResourceModule* module) { programModule = module; }
const ResourceModule* ProgramResources() { return programModule; }

namespace {
// The resource of this id among one kind of the module's resources.
template <typename T>
const T* FindIn(HMODULE hmod, std::vector<T> ResourceModule::*kind, USHORT id) {
    // One load serves both the null test and the search, so a module set meanwhile cannot come
    // between them.
    const ResourceModule* m = Module(hmod);
    return m ? FindById(m->*kind, id) : nullptr;
}
}  // namespace

const MenuTemplate* FindMenu(HMODULE hmod, USHORT id) { return FindIn(hmod, &ResourceModule::menus, id); }
const DialogTemplate* FindDialog(HMODULE hmod, USHORT id) { return FindIn(hmod, &ResourceModule::dialogs, id); }
const IconResource* FindIcon(HMODULE hmod, USHORT id) { return FindIn(hmod, &ResourceModule::icons, id); }
const AcceleratorTableResource* FindAcceleratorTable(HMODULE hmod, USHORT id) {
    return FindIn(hmod, &ResourceModule::accelerators, id);
}
const HelpTableResource* FindHelpTable(HMODULE hmod, USHORT id) {
    return FindIn(hmod, &ResourceModule::helpTables, id);
}
const HelpSubtableResource* FindHelpSubtable(HMODULE hmod, USHORT id) {
    return FindIn(hmod, &ResourceModule::helpSubtables, id);
}

}  // namespace pm

SHORT WinLoadString(HAB, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer) {
    CritSecGate();
    if (!pchBuffer || cchMax <= 0) return 0;
    pchBuffer[0] = '\0';
    const pm::StringResource* s = pm::FindIn(hmod, &pm::ResourceModule::strings, id);
    if (!s) return 0;
    // One byte stays free for the terminator: with cchMax 5, "Cancel" is stored as "Canc" and 4 is
    // returned.
    size_t n = std::min(std::strlen(s->text), static_cast<size_t>(cchMax - 1));
    std::memcpy(pchBuffer, s->text, n);
    pchBuffer[n] = '\0';
    return static_cast<SHORT>(n);
}
