// SPDX-License-Identifier: Apache-2.0
// The operations on the printer and server tables that the list dialogs use.
// The changing ones show the dialog's refusal themselves and set
// ConfigModified to 1 when they change the table.
#pragma once

#include "config/config_blocks.h"

inline constexpr SHORT NO_SLOT = -1;                 // a slot result meaning "none"
inline constexpr SHORT NO_ENTRY = NAME_TABLE_SLOTS;  // FindNameEntry's "none"

struct NameListCounts {
    SHORT firstFreeSlot;  // -1 when every slot is used
    SHORT lastUsedSlot;   // -1 when none is used
    SHORT usedSlots;
};

inline constexpr SHORT REFUSE_EMPTY_TABLE = 0;
inline constexpr SHORT REFUSE_FULL_TABLE = 1;

// Inserts every entry into the list box, sorted. In mode 1 a full table, in
// mode 0 an empty one shows the message and ends the dialog with 0.
NameListCounts FillNameList(HWND dialog, USHORT listBoxId, const NameTable* table, PCSZ message, SHORT mode);

// Inserts every used entry into the list box, sorted, and refuses nothing.
void InsertNameEntries(HWND dialog, USHORT listBoxId, const NameTable* table);

// The slot of a list item's text that a list box handed back, perhaps cut
// short: the first entry equal to it, else the first that begins with it (A to
// Z taken as a to z); -1 when none does.
SHORT FindListedEntry(const NameTable* table, PCSZ itemText);

// The lowest slot whose name part matches the name (A to Z taken as a to z), or 128.
SHORT FindNameEntry(const NameTable* table, PCSZ name);

// Stores "name description" in the slot unless an entry has that name already.
// Returns 1 when stored, 0 when refused.
SHORT AddNameEntry(HWND dialog, USHORT fieldId, SHORT slot, NameTable* table, PCSZ name, PCSZ description,
                   PCSZ message);

// Rewrites the slot, or with -1 the entry that has the name. Returns the slot
// rewritten, or -1 when no entry has the name.
SHORT ChangeNameEntry(HWND dialog, USHORT fieldId, SHORT slot, NameTable* table, PCSZ name, PCSZ description,
                      PCSZ message);

// Removes the entry that has the name; the last used slot's entry moves into
// its place. Returns 1 when removed, 0 when no entry has the name.
SHORT DeleteNameEntry(HWND dialog, USHORT fieldId, SHORT lastUsedSlot, NameTable* table, PCSZ name, PCSZ message);

// What a name field takes. A printer's name is a queue name as LPD servers
// name their queues; a server's name is a host name or an IPv4 address, or
// an IPv6 address in brackets (with its zone), each with an optional ":port".
// Neither ever holds a blank (an entry is "name description", split at its
// first blank), a control character or a character outside ASCII; both end
// up in lpr's arguments and the configuration file as they stand.
inline constexpr SHORT LETTERS_AND_DIGITS = 0;  // a name field outside the list dialogs
inline constexpr SHORT PRINTER_NAME = 1;
inline constexpr SHORT SERVER_NAME = 2;

// 1 when the character may stand in a name of that kind.
SHORT IsNameCharacter(SHORT kind, CHAR c);

// 1 when the text is not empty and holds only name characters of that kind
// and white space.
SHORT IsNameText(PCSZ text, SHORT kind);

// 1 when the text is not empty and holds only ASCII letters, digits and white space.
SHORT IsPlainText(PCSZ text);
