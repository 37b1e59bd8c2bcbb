// SPDX-License-Identifier: Apache-2.0
// Menu 1: the main window's menu bar.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

namespace {

using pm::MenuItemTemplate;

// Builds the menu bar as a tree of templates held by value: plain entries and separators have an
// empty child list, while a submenu owns its entries. MainMenu nests the calls, so an inner list
// is complete before the submenu that takes it, and the order in the braces is the order of the
// entries. Style gives the kind of entry and attribute its starting state; an entry that names
// neither is plain text, unchecked and enabled.
MenuItemTemplate Item(USHORT id, const char* text, USHORT style = MIS_TEXT, USHORT attribute = 0) {
    return MenuItemTemplate{id, text, style, attribute, {}};
}

// Separators carry the disabled attribute, as the menu draws them.
MenuItemTemplate Separator() { return MenuItemTemplate{0, "", MIS_SEPARATOR, MIA_DISABLED, {}}; }

// Takes the entries by value and moves them on, so the list built at the call is not copied again
// here. The result is itself an item, which lets one submenu stand in another's list, as Printer
// and Server do under Options.
MenuItemTemplate Submenu(USHORT id, const char* text, std::vector<MenuItemTemplate> items) {
    // The submenu bit is added to the text style because the entry both shows a label and opens a
    // list. The id matters even here: the help subtable finds the panels of File, Options, Printer
    // and Server by it.
    return MenuItemTemplate{id, text, static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU), 0, std::move(items)};
}

}  // namespace

// A tilde marks the letter that picks an entry, so it must be unique within its own list but may
// recur in another: under File, Save has s, so Save as takes a.
pm::MenuTemplate MainMenu() {
    // The entries with MIS_SYSCOMMAND carry SC_ ids and arrive as WM_SYSCOMMAND, not WM_COMMAND
    // like the plain ones.
    return pm::MenuTemplate{ID_MAINWINDOW,
                            {
                                Submenu(IDM_FILE, "~File",
                                        {
                                            Item(IDM_NEW, "~New"),
                                            Item(IDM_OPEN, "~Open..."),
                                            Separator(),
                                            Item(IDM_SAVE, "~Save"),
                                            Item(IDM_SAVEAS, "Save ~as..."),
                                            Separator(),
                                            Item(IDM_PRINT, "~Print"),
                                            Item(IDM_SELECTFILE, "Select ~file to print..."),
                                            Separator(),
                                            Item(IDM_QUERYPRINTER, "~Query remote printer"),
                                            Separator(),
                                            Item(IDM_EXIT, "E~xit"),
                                        }),
                                Submenu(IDM_OPTIONS, "~Options",
                                        {
                                            Submenu(IDM_PRINTER, "~Printer",
                                                    {
                                                        Item(IDM_SELECTPRINTER, "~Select printer..."),
                                                        Item(IDM_ADDPRINTER, "~Add printer..."),
                                                        Item(IDM_DELETEPRINTER, "~Delete printer..."),
                                                        Item(IDM_CHANGEPRINTER, "~Change printer..."),
                                                    }),
                                            Submenu(IDM_SERVER, "~Server",
                                                    {
                                                        Item(IDM_SELECTSERVER, "~Select server..."),
                                                        Item(IDM_ADDSERVER, "~Add server..."),
                                                        Item(IDM_DELETESERVER, "~Delete server..."),
                                                        Item(IDM_CHANGESERVER, "~Change server..."),
                                                    }),
                                            Item(IDM_PRINTOPTIONS, "Print ~options..."),
                                            Item(IDM_NOLPRMESSAGES, "~No lpr messages", MIS_TEXT, MIA_CHECKED),
                                            Item(IDM_UNIXFORMAT, "~Unix format", MIS_TEXT, MIA_CHECKED),
                                        }),
                                Submenu(IDM_HELP, "~Help",
                                        {
                                            Item(IDM_HELPFORHELP, "~Help for help"),
                                            Item(SC_HELPEXTENDED, "~Extended help", MIS_TEXT | MIS_SYSCOMMAND),
                                            Item(SC_HELPKEYS, "~Keys help", MIS_TEXT | MIS_SYSCOMMAND),
                                            Item(SC_HELPINDEX, "Help ~index", MIS_TEXT | MIS_SYSCOMMAND),
                                            Separator(),
                                            Item(IDM_ABOUT, "~About..."),
                                        }),
                            }};
}
