// SPDX-License-Identifier: Apache-2.0
// Emptying chosen groups of the configuration blocks (File > New, and every load).
#pragma once

#include "pm/pm.h"

// The groups, in the order in which they are emptied.
enum ResetGroup {
    RESET_CONFIG_FILE_NAMES,  // ConfigOpenSpec and ConfigSaveSpec
    RESET_PRINT_FILE_SPEC,
    RESET_SERVER_BLOCK,  // selection, flags, table and SelectUnixFormat
    RESET_PRINTER_ADD_ENTRY,
    RESET_PRINTER_DELETE_NAME,
    RESET_PRINTER_CHANGE_ENTRY,
    RESET_PRINTER_BLOCK,  // selection and table
    RESET_SERVER_ADD_ENTRY,
    RESET_SERVER_DELETE_NAME,
    RESET_SERVER_CHANGE_ENTRY,
    RESET_QUERY_OUTPUT_TABLE,
    RESET_GROUPS
};

// One flag per group; a group is emptied only when its flag is exactly 1.
// Both options are checked again and ConfigModified becomes 0. Returns 1.
SHORT ResetConfiguration(HWND client, const SHORT (&selection)[RESET_GROUPS]);
