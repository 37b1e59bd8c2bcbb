// SPDX-License-Identifier: Apache-2.0
// A paste into a field that holds typing to a rule of characters (the name
// and digits fields): the clipboard's first line, typed in as the user would.
#pragma once

#include "pm/pm.h"

#include <cstddef>

// The keys with which an entry field pastes: Ctrl+V and Shift+Insert.
bool IsPasteKey(USHORT flags, UCHAR ch, USHORT virtualKey);

// Reads the clipboard's first line, without the white space around it, into
// `line` (at most size - 1 characters of it). FALSE when the clipboard holds
// no text; *refused is set when the line holds a character that `takes`
// refuses (asked with `rule`), or nothing but white space.
BOOL ReadPastedLine(CHAR* line, size_t size, bool (*takes)(CHAR c, SHORT rule), SHORT rule, BOOL* refused);

// Types `text` into the entry field in place of its selection, as far as its
// text limit lets it, through the entry field's own procedure.
void TypeIntoEntryField(HWND hwnd, PCSZ text);
