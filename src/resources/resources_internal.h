// SPDX-License-Identifier: Apache-2.0
// The pieces of the program's resource module, one file each.
#pragma once

#include "pm/resource.h"

#include <vector>

pm::MenuTemplate MainMenu();
pm::AcceleratorTableResource MainAccelerators();
std::vector<pm::DialogTemplate> AboutDialogs();
std::vector<pm::DialogTemplate> FileDialogs();
pm::DialogTemplate QueryOutputDialog();
pm::DialogTemplate PrintOptionsDialog();
std::vector<pm::DialogTemplate> ListDialogs();
std::vector<pm::StringResource> StringTable();
// The printer icon at size x size pixels: the window icon is 64; the
// desktop's icon theme takes it at other sizes too.
pm::IconResource PrinterIcon(int size = 64);
pm::HelpTableResource HelpTable();
pm::HelpSubtableResource HelpSubtable();
