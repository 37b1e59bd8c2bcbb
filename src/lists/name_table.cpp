// SPDX-License-Identifier: Apache-2.0
// Finding, adding, changing and deleting entries of a name table, and
// listing them in a dialog's list box.
#include "lists/name_table.h"

#include "app/state/app_state.h"
#include "app/state/retry_cancel_box.h"

#include <cstdio>
#include <cstring>

namespace {

CHAR ToLower(CHAR c) { return c >= 'A' && c <= 'Z' ? static_cast<CHAR>(c - 'A' + 'a') : c; }

bool NamePartMatches(const CHAR* entry, PCSZ name, size_t nameLength) {
    const CHAR* blank = std::strchr(entry, ' ');
    if (blank == nullptr || static_cast<size_t>(blank - entry) != nameLength) return false;
    for (size_t i = 0; i < nameLength; ++i) {
        if (ToLower(entry[i]) != ToLower(name[i])) return false;
    }
    return true;
}

bool BeginsWith(const CHAR* entry, PCSZ text) {
    for (; *text != '\0'; ++entry, ++text) {
        if (*entry == '\0' || ToLower(*entry) != ToLower(*text)) return false;
    }
    return true;
}

void InsertEntry(HWND dialog, USHORT listBoxId, const CHAR* entry) {
    WinSendDlgItemMsg(dialog, listBoxId, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_SORTASCENDING)),
                      MPFROMP(entry));
}

// How much of a text fits in `limit` characters without splitting a UTF-8
// sequence: the text is shown as UTF-8, and half a character would show as
// garbage.
int CutLength(PCSZ text, int limit) {
    int length = static_cast<int>(strnlen(text, static_cast<size_t>(limit) + 1));
    if (length <= limit) return length;
    auto byte = [text](int i) { return static_cast<UCHAR>(text[i]); };
    int start = limit;  // the start of the character that holds the first byte cut off
    while (start > 0 && limit - start < 3 && (byte(start) & 0xC0) == 0x80) --start;
    UCHAR lead = byte(start);
    int sequence = lead >= 0xC2 && lead <= 0xDF   ? 2
                   : lead >= 0xE0 && lead <= 0xEF ? 3
                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                  : 1;
    return start < limit && start + sequence > limit ? start : limit;
}

void WriteEntry(CHAR* entry, PCSZ name, PCSZ description) {
    std::snprintf(entry, ENTRY_LENGTH + 1, "%.*s %.*s", CutLength(name, NAME_LENGTH), name,
                  CutLength(description, DESCRIPTION_LENGTH), description);
}

}  // namespace

NameListCounts FillNameList(HWND dialog, USHORT listBoxId, const NameTable* table, PCSZ message, SHORT mode) {
    NameListCounts counts = {NO_SLOT, NO_SLOT, 0};
    for (SHORT slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        const CHAR* entry = table->Entry[slot];
        if (entry[0] == '\0') {
            if (counts.firstFreeSlot == NO_SLOT) counts.firstFreeSlot = slot;
            continue;
        }
        // The slot order is what the file keeps; the list shows entries sorted.
        InsertEntry(dialog, listBoxId, entry);
        ++counts.usedSlots;
        counts.lastUsedSlot = slot;
    }
    bool refused = (mode == REFUSE_FULL_TABLE && counts.firstFreeSlot == NO_SLOT) ||
                   (mode == REFUSE_EMPTY_TABLE && counts.usedSlots == 0);
    if (refused) {
        WinMessageBox(HWND_DESKTOP, dialog, message, AppState.szClassName, 0, MB_OK | MB_ICONEXCLAMATION);
        WinDismissDlg(dialog, 0);
    }
    return counts;
}

void InsertNameEntries(HWND dialog, USHORT listBoxId, const NameTable* table) {
    for (const CHAR* entry : table->Entry) {
        if (entry[0] != '\0') InsertEntry(dialog, listBoxId, entry);
    }
}

SHORT FindListedEntry(const NameTable* table, PCSZ itemText) {
    // An entry that begins like a longer one ("A x" and "A xy") must not be
    // taken for it: the whole text, when the list gave it whole, decides first.
    for (SHORT slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        if (table->Entry[slot][0] != '\0' && std::strcmp(table->Entry[slot], itemText) == 0) return slot;
    }
    for (SHORT slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        if (table->Entry[slot][0] != '\0' && BeginsWith(table->Entry[slot], itemText)) return slot;
    }
    return NO_SLOT;
}

SHORT FindNameEntry(const NameTable* table, PCSZ name) {
    size_t nameLength = std::strlen(name);
    for (SHORT slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        if (table->Entry[slot][0] != '\0' && NamePartMatches(table->Entry[slot], name, nameLength)) return slot;
    }
    return NO_ENTRY;
}

SHORT AddNameEntry(HWND dialog, USHORT fieldId, SHORT slot, NameTable* table, PCSZ name, PCSZ description,
                   PCSZ message) {
    if (FindNameEntry(table, name) != NO_ENTRY) {
        AskRetryOrCancel(dialog, message, fieldId);
        return 0;
    }
    WriteEntry(table->Entry[slot], name, description);
    AppState.ConfigModified = 1;
    return 1;
}

SHORT ChangeNameEntry(HWND dialog, USHORT fieldId, SHORT slot, NameTable* table, PCSZ name, PCSZ description,
                      PCSZ message) {
    if (slot == NO_SLOT) {
        slot = FindNameEntry(table, name);
        if (slot == NO_ENTRY) {
            AskRetryOrCancel(dialog, message, fieldId);
            return NO_SLOT;
        }
    }
    WriteEntry(table->Entry[slot], name, description);
    AppState.ConfigModified = 1;
    return slot;
}

SHORT DeleteNameEntry(HWND dialog, USHORT fieldId, SHORT lastUsedSlot, NameTable* table, PCSZ name, PCSZ message) {
    SHORT slot = FindNameEntry(table, name);
    if (slot == NO_ENTRY) {
        AskRetryOrCancel(dialog, message, fieldId);
        return 0;
    }
    // Moving the last entry into the gap keeps a gap-free table gap-free.
    if (slot != lastUsedSlot) std::memcpy(table->Entry[slot], table->Entry[lastUsedSlot], ENTRY_LENGTH + 1);
    std::memset(table->Entry[lastUsedSlot], 0, ENTRY_LENGTH + 1);
    AppState.ConfigModified = 1;
    return 1;
}

SHORT IsNameCharacter(SHORT kind, CHAR c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 1;
    if (c == '\0') return 0;
    switch (kind) {
        case PRINTER_NAME:
            // What LPRng takes in a queue name besides letters and digits.
            return std::strchr("-_.", c) != nullptr;
        case SERVER_NAME:
            // "print-1.example.org", "10.0.0.7:515", "[fe80::1%eth0]:515"
            return std::strchr("-.:[]%", c) != nullptr;
        default:
            return 0;
    }
}

SHORT IsNameText(PCSZ text, SHORT kind) {
    if (text[0] == '\0') return 0;
    for (const CHAR* p = text; *p != '\0'; ++p) {
        CHAR c = *p;
        bool whiteSpace = c == ' ' || (c >= '\t' && c <= '\r');
        if (!whiteSpace && !IsNameCharacter(kind, c)) return 0;
    }
    return 1;
}

SHORT IsPlainText(PCSZ text) { return IsNameText(text, LETTERS_AND_DIGITS); }
