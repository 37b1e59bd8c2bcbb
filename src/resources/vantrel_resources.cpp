// SPDX-License-Identifier: Apache-2.0
// The program's resource module.
#include "resources/vantrel_resources.h"

#include "resources/resources_internal.h"

// Gathers the pieces into one module, built on the first call; later calls return a reference to
// that same constant object.
const pm::ResourceModule& VantrelResources() {
    static const pm::ResourceModule module = [] {
        pm::ResourceModule m;
        m.menus.push_back(MainMenu());
        m.accelerators.push_back(MainAccelerators());
        // This assigns where the later steps append, so it has to come first: after them it would
        // discard the dialogs already added.
        m.dialogs = AboutDialogs();
        for (pm::DialogTemplate& dialog : FileDialogs()) m.dialogs.push_back(std::move(dialog));
        m.dialogs.push_back(QueryOutputDialog());
        m.dialogs.push_back(PrintOptionsDialog());
        for (pm::DialogTemplate& d : ListDialogs()) m.dialogs.push_back(std::move(d));
        m.strings = StringTable();
        m.icons.push_back(PrinterIcon());
        m.helpTables.push_back(HelpTable());
        m.helpSubtables.push_back(HelpSubtable());
        return m;
    }();
    return module;
}
