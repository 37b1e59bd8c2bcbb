// SPDX-License-Identifier: Apache-2.0
// The lists that the three file dialogs browse with: the sub-directories and
// drives of the process's current directory, the files there that match the
// dialog's pattern, and the current drive and directory as text.
#pragma once

#include "pm/pm.h"

// The longest current-directory text the system can produce: a mount point,
// a separator and the directory below it.
inline constexpr int CURRENT_DIRECTORY_TEXT_LENGTH = 4096;

// The current drive's mount point, a separator unless it ends in one, and its
// current directory: the native absolute path, ending in the separator for a
// drive's root. Never cut.
void QueryCurrentDirectoryText(CHAR (&text)[CURRENT_DIRECTORY_TEXT_LENGTH + 1]);

// Lists the sub-directories ("..", never ".") sorted, then one "[X:]" entry per
// drive, and shows the current directory in the field. A current directory
// that has been removed is first left for the nearest folder above it. -1
// when the directory cannot be searched (the list stays empty and the field
// as it was); else the result of setting the field's text.
SHORT FillDirectoryList(HWND dialog, USHORT listId, USHORT directoryFieldId);

// Lists the files (hidden, system and read-only ones too; never directories)
// that match the pattern, sorted. Returns 1.
SHORT FillFileList(HWND dialog, PCSZ pattern, USHORT listId);

// The dialogs' WM_CONTROL: opening a directory or drive from the directory
// list, picking a file from the file list. mp1 and mp2 are the message's.
MRESULT HandleBrowseNotification(HWND dialog, MPARAM mp1, MPARAM mp2, PCSZ pattern);
