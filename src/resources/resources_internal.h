// The pieces of the program's resource module, one file each.
#pragma once

#include "pm/resource.h"

#include <vector>

pm::MenuTemplate MainMenu();
std::vector<pm::DialogTemplate> AboutDialogs();
std::vector<pm::DialogTemplate> FileDialogs();
std::vector<pm::DialogTemplate> ListDialogs();
std::vector<pm::StringResource> StringTable();
pm::IconResource PrinterIcon();
pm::HelpTableResource HelpTable();
pm::HelpSubtableResource HelpSubtable();
