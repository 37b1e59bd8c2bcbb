// SPDX-License-Identifier: Apache-2.0
// Help table 1 and subtable 1: every window's panels, and each menu item's.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

pm::HelpTableResource HelpTable() {
    pm::HelpTableResource table{ID_MAINWINDOW, {}};
    // The main window (id 1) and the dialogs 100 to 114; each window's
    // extended help is the panel of its own number.
    table.entries.push_back({ID_MAINWINDOW, ID_MAINWINDOW, ID_MAINWINDOW});
    for (USHORT id = 100; id <= IDD_PRINTOPTIONS; ++id) table.entries.push_back({id, ID_MAINWINDOW, id});
    return table;
}

pm::HelpSubtableResource HelpSubtable() {
    static const USHORT items[] = {
        IDM_FILE,         IDM_NEW,           IDM_OPEN,          IDM_SAVE,          IDM_SAVEAS,       IDM_PRINT,
        IDM_SELECTFILE,   IDM_QUERYPRINTER,  IDM_EXIT,          IDM_OPTIONS,       IDM_PRINTER,      IDM_SELECTPRINTER,
        IDM_ADDPRINTER,   IDM_DELETEPRINTER, IDM_CHANGEPRINTER, IDM_SERVER,        IDM_SELECTSERVER, IDM_ADDSERVER,
        IDM_DELETESERVER, IDM_CHANGESERVER,  IDM_PRINTOPTIONS,  IDM_NOLPRMESSAGES, IDM_UNIXFORMAT};
    pm::HelpSubtableResource subtable{ID_MAINWINDOW, {}};
    for (USHORT id : items) subtable.items.push_back({id, id});
    return subtable;
}
