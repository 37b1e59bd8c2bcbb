// SPDX-License-Identifier: Apache-2.0
// What the printer dialogs and their server twins share: one message handler
// for the four kinds of dialog, told which table and texts it works on.
#pragma once

#include "config/config_blocks.h"
#include "lists/name_table.h"

// The blocks and texts of one side: printers or servers.
struct ListSide {
    NameTable* (*Table)();
    CHAR* (*Selected)();  // SelectedPrinter or SelectedServer
    NameEntryBlock* (*AddEntry)();
    NameBlock* (*DeleteName)();
    NameEntryBlock* (*ChangeEntry)();
    ServerBlock* (*Servers)();  // nullptr for printers, which have no UNIX-format flags
    USHORT deleteItemLength;    // the buffer that Delete reads a picked item into
    PCSZ nameRequired;
    PCSZ listFull;
    PCSZ duplication;
    PCSZ noneToDelete;
    PCSZ noneToChange;
    PCSZ notFound;
};

extern const ListSide PRINTER_SIDE;
extern const ListSide SERVER_SIDE;

enum class ListAction { Select, Add, Delete, Change };

// What a dialog keeps between its messages; each dialog procedure has its own.
struct ListDialogState {
    SHORT FirstFreeSlot = NO_SLOT;  // Add: where the new entry goes
    SHORT LastUsedSlot = NO_SLOT;   // Delete: the entry that fills the gap
    SHORT PickedSlot = NO_SLOT;     // Change: the entry last picked in the list
    // Off only while the dialog moves the focus back into its name field.
    BOOL NameCheckEnabled = TRUE;
};

// The kind of name (lists/name_table.h) that a name field takes, told by
// the dialog that owns it: a printer dialog's, a server dialog's, or
// LETTERS_AND_DIGITS for a field that no list dialog owns.
SHORT NameKindOf(HWND nameField);

MRESULT ListDialogMessage(const ListSide& side, ListAction action, ListDialogState& state, HWND dialog, ULONG message,
                          MPARAM mp1, MPARAM mp2);
