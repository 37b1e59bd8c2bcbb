// Finding a program's resources, and loading strings from its string table.
#include "kernel/dos.h"
#include "pm/resource.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace pm {

namespace {
std::atomic<const ResourceModule*> programModule{nullptr};

template <typename T>
const T* FindById(const std::vector<T>& items, USHORT id) {
    auto it = std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
    return it == items.end() ? nullptr : &*it;
}

// Only the program's own module (handle 0) holds resources.
const ResourceModule* Module(HMODULE hmod) { return hmod == 0 ? programModule.load() : nullptr; }
}  // namespace

void UseProgramResources(const ResourceModule* module) { programModule = module; }
const ResourceModule* ProgramResources() { return programModule; }

const MenuTemplate* FindMenu(HMODULE hmod, USHORT id) {
    auto* m = Module(hmod);
    return m ? FindById(m->menus, id) : nullptr;
}
const DialogTemplate* FindDialog(HMODULE hmod, USHORT id) {
    auto* m = Module(hmod);
    return m ? FindById(m->dialogs, id) : nullptr;
}
const IconResource* FindIcon(HMODULE hmod, USHORT id) {
    auto* m = Module(hmod);
    return m ? FindById(m->icons, id) : nullptr;
}
const HelpTableResource* FindHelpTable(HMODULE hmod, USHORT id) {
    auto* m = Module(hmod);
    return m ? FindById(m->helpTables, id) : nullptr;
}
const HelpSubtableResource* FindHelpSubtable(HMODULE hmod, USHORT id) {
    auto* m = Module(hmod);
    return m ? FindById(m->helpSubtables, id) : nullptr;
}

}  // namespace pm

SHORT WinLoadString(HAB, HMODULE hmod, USHORT id, SHORT cchMax, PSZ pchBuffer) {
    CritSecGate();
    if (!pchBuffer || cchMax <= 0) return 0;
    pchBuffer[0] = '\0';
    const pm::ResourceModule* module = pm::Module(hmod);
    if (!module) return 0;
    const pm::StringResource* s = pm::FindById(module->strings, id);
    if (!s) return 0;
    size_t n = std::min(std::strlen(s->text), static_cast<size_t>(cchMax - 1));
    std::memcpy(pchBuffer, s->text, n);
    pchBuffer[n] = '\0';
    return static_cast<SHORT>(n);
}
