// SPDX-License-Identifier: Apache-2.0
// The declarative form of a program's resources: menus, dialog templates,
// strings, help tables and icons. A program hands its module to the layer once;
// module handle 0 then names it in WinDlgBox, WinLoadString and the rest.
#pragma once

#include "pm/pm.h"

#include <cstdint>
#include <vector>

namespace pm {

struct MenuItemTemplate {
    USHORT id = 0;
    const char* text = "";  // "~" marks the mnemonic; ignored for separators
    USHORT style = MIS_TEXT;
    USHORT attribute = 0;
    std::vector<MenuItemTemplate> submenu;  // for MIS_SUBMENU
};

struct MenuTemplate {
    USHORT id = 0;
    std::vector<MenuItemTemplate> items;
};

// Positions and sizes in dialog units, relative to the dialog's client area,
// origin at its lower left; a horizontal unit is a quarter of the system font's
// average character width, a vertical unit an eighth of its height.
struct DialogItemTemplate {
    const char* windowClass = WC_STATIC;
    USHORT id = 0;
    const char* text = "";
    ULONG style = 0;  // WS_*, and the class's own style bits
    SHORT x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
    USHORT id = 0;
    const char* title = "";
    ULONG frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    SHORT x = 0, y = 0, cx = 0, cy = 0;
    std::vector<DialogItemTemplate> items;  // also the tab order
};

struct StringResource {
    USHORT id = 0;
    const char* text = "";
};

// An icon as 32-bit pixels 0xAARRGGBB, rows from the top.
struct IconResource {
    USHORT id = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

struct HelpSubtableResource {
    USHORT id = 0;
    std::vector<HELPSUBITEM> items;
};

struct HelpTableResource {
    USHORT id = 0;
    std::vector<HELPTABLEENTRY> entries;
};

struct AcceleratorTableResource {
    USHORT id = 0;
    std::vector<ACCEL> keys;
};

struct ResourceModule {
    std::vector<MenuTemplate> menus;
    std::vector<DialogTemplate> dialogs;
    std::vector<StringResource> strings;
    std::vector<IconResource> icons;
    std::vector<HelpTableResource> helpTables;
    std::vector<HelpSubtableResource> helpSubtables;
    std::vector<AcceleratorTableResource> accelerators;
};

// The program's own module (handle 0). The module must outlive its use.
void UseProgramResources(const ResourceModule* module);
const ResourceModule* ProgramResources();

const MenuTemplate* FindMenu(HMODULE hmod, USHORT id);
const DialogTemplate* FindDialog(HMODULE hmod, USHORT id);
const IconResource* FindIcon(HMODULE hmod, USHORT id);
const AcceleratorTableResource* FindAcceleratorTable(HMODULE hmod, USHORT id);
const HelpTableResource* FindHelpTable(HMODULE hmod, USHORT id);
const HelpSubtableResource* FindHelpSubtable(HMODULE hmod, USHORT id);

}  // namespace pm
