// SPDX-License-Identifier: Apache-2.0
// What one line after the header of a configuration file says.
#pragma once

#include "pm/pm.h"

enum ConfigLineKind {
    CONFIG_LINE_SKIPPED,  // another keyword, or a line outside the reader's limits
    CONFIG_LINE_PRINTER,
    CONFIG_LINE_SERVER,
};

struct ConfigLineFields {
    ConfigLineKind kind;
    int slot;           // 0 to 127
    SHORT unixFlag;     // server lines: 1 for a flag of "Y" or "y", else 0
    const CHAR* entry;  // points into the line; at most 128 characters
};

// Splits "number keyword word rest" as the formatted-input pattern
// "%i %s %s %[^\n]" would, keeping to the reader's limits: a slot of 0 to 127,
// a keyword of at most 7 characters, a third word of at most 1, and an entry of
// at most 128 characters (after the flag and its blank on a server line).
ConfigLineFields ParseConfigLine(const CHAR* line);
