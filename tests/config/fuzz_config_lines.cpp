// SPDX-License-Identifier: Apache-2.0
// Arbitrary configuration lines read from memory into the tables, with no
// file and no window: whatever the tables take in must save (the writer
// refuses no line the reader let in) and load back as the same tables, each
// made contiguous in its order, every server with its flag.
#include "config/config_lines.h"

#include "config/config_mask.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Tables {
    PrinterBlock printers;
    ServerBlock servers;
};

// Every slot empty, every flag 0; what lies past an entry's end is never read.
void Clear(Tables* tables) {
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        tables->printers.PrinterTable.Entry[slot][0] = '\0';
        tables->servers.ServerTable.Entry[slot][0] = '\0';
        tables->servers.ServerUnixFlags[slot] = 0;
    }
}

// The masked lines of a file, from memory.
void Load(const char* bytes, size_t size, Tables* tables) {
    if (size == 0) return;
    std::FILE* file = fmemopen(const_cast<char*>(bytes), size, "rb");
    if (file == nullptr) std::abort();
    CHAR line[CONFIG_LINE_BUFFER];
    ConfigLineRead read;
    while ((read = ReadConfigLine(line, file)) != CONFIG_LINE_NONE) {
        if (read == CONFIG_LINE_WHOLE) StoreConfigLine(line, &tables->printers, &tables->servers);
    }
    std::fclose(file);
}

BOOL AppendLine(PCSZ text, void* context) {
    CHAR masked[CONFIG_LINE_BUFFER];
    int length = 0;
    if (!MaskConfigLine(text, masked, &length)) return FALSE;
    static_cast<std::string*>(context)->append(masked, static_cast<size_t>(length));
    return TRUE;
}

// Slot i of `loaded` holds the i-th used slot of `table`, and nothing else is used.
bool SameInOrder(const NameTable& table, const NameTable& loaded, const SHORT* flags, const SHORT* loadedFlags) {
    int next = 0;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        if (table.Entry[slot][0] == '\0') continue;
        if (std::strcmp(table.Entry[slot], loaded.Entry[next]) != 0) return false;
        if (flags && (flags[slot] == 1) != (loadedFlags[next] == 1)) return false;
        ++next;
    }
    for (; next < NAME_TABLE_SLOTS; ++next) {
        if (loaded.Entry[next][0] != '\0') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tables first, second;
    Clear(&first);
    Load(reinterpret_cast<const char*>(data), size, &first);

    std::string saved;
    if (!ComposeConfigLines(first.printers, first.servers, AppendLine, &saved)) std::abort();  // it loaded, so it saves

    // The header goes first; the reader after it takes the rest.
    size_t headerEnd = saved.find("\r\n");
    if (headerEnd == std::string::npos || saved.compare(0, 8, "Vantrel ", 8) == 0)
        std::abort();  // masked, so never plain
    CHAR header[CONFIG_LINE_BUFFER] = {};
    for (size_t i = 0; i < headerEnd && i < CONFIG_LINE_LENGTH; ++i) header[i] = MaskConfigChar(saved[i]);
    if (std::strncmp(header, "Vantrel ", 8) != 0) std::abort();

    Clear(&second);
    Load(saved.data() + headerEnd + 2, saved.size() - headerEnd - 2, &second);
    SHORT flags[NAME_TABLE_SLOTS], loadedFlags[NAME_TABLE_SLOTS];
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {  // by index: the packed words are not aligned
        flags[slot] = first.servers.ServerUnixFlags[slot];
        loadedFlags[slot] = second.servers.ServerUnixFlags[slot];
    }
    if (!SameInOrder(first.printers.PrinterTable, second.printers.PrinterTable, nullptr, nullptr) ||
        !SameInOrder(first.servers.ServerTable, second.servers.ServerTable, flags, loadedFlags)) {
        std::abort();
    }
    return 0;
}
