// SPDX-License-Identifier: Apache-2.0
// Composing the lines of a configuration and storing the lines read.
#include "config/config_lines.h"

#include "config/config_line_fields.h"
#include "config/config_mask.h"

#include <cstdio>
#include <cstring>

namespace {

int UsedSlots(const NameTable& table) {
    int used = 0;
    for (const auto& entry : table.Entry) used += entry[0] != '\0';
    return used;
}

}  // namespace

// A later line of the same kind and number overwrites the earlier one. The copies fit because
// ParseConfigLine passes only slots 0 to 127 and entries of at most 128 characters, which leaves
// room for the NUL in a table row.
void StoreConfigLine(const CHAR* line, PrinterBlock* printers, ServerBlock* servers) {
    ConfigLineFields fields = ParseConfigLine(line);
    if (fields.kind == CONFIG_LINE_PRINTER) {
        std::strcpy(printers->PrinterTable.Entry[fields.slot], fields.entry);
    } else if (fields.kind == CONFIG_LINE_SERVER) {
        servers->ServerUnixFlags[fields.slot] = fields.unixFlag;
        std::strcpy(servers->ServerTable.Entry[fields.slot], fields.entry);
    }
}

BOOL ComposeConfigLines(const PrinterBlock& printers, const ServerBlock& servers, ConfigLineSink sink, void* context) {
    CHAR line[CONFIG_LINE_BUFFER + 16];  // room for any number the format could print
    std::snprintf(line, sizeof line, "Vantrel %d %d", UsedSlots(printers.PrinterTable), UsedSlots(servers.ServerTable));
    if (!sink(line, context)) return FALSE;
    // Lines are numbered by their order, not by slot: a load makes each table contiguous.
    int number = 0;
    for (const auto& entry : printers.PrinterTable.Entry) {
        if (entry[0] == '\0') continue;
        // The blanks around the equals sign matter, since ParseConfigLine takes it as a word of
        // its own. With only slots 0 and 5 used, the lines are numbered 0 and 1.
        std::snprintf(line, sizeof line, "%d printer = %.*s", number++, ENTRY_LENGTH, entry);
        if (!sink(line, context)) return FALSE;
    }
    number = 0;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        const CHAR* entry = servers.ServerTable.Entry[slot];
        if (entry[0] == '\0') continue;
        // The flag is written beside its entry, so both move to the new number together. The
        // longest line, number 127 with a full entry, has 15 + 128 = 143 characters, within the
        // 148 that MaskConfigLine accepts.
        std::snprintf(line, sizeof line, "%d server = %s %.*s", number++,
                      servers.ServerUnixFlags[slot] == 1 ? "Y" : "N", ENTRY_LENGTH, entry);
        if (!sink(line, context)) return FALSE;
    }
    return TRUE;
}

BOOL MaskConfigLine(PCSZ text, CHAR (&masked)[CONFIG_LINE_BUFFER], int* length) {
    int n = 0;
    bool storable = true;
    // Stopping at 148 leaves exactly two of the 150 bytes for CR LF. No NUL follows, so the caller
    // must go by the length.
    for (; text[n] != '\0' && n < CONFIG_LINE_LENGTH; ++n) {
        if (!IsStorableConfigChar(text[n])) storable = false;
        masked[n] = MaskConfigChar(text[n]);
    }
    if (text[n] != '\0') storable = false;  // longer than a line may be
    masked[n++] = '\r';
    masked[n++] = '\n';
    *length = n;
    return storable ? TRUE : FALSE;
}
