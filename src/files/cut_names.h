// SPDX-License-Identifier: Apache-2.0
// Names that the program's fixed fields would cut. A directory or file name
// acted on cut would print, open or overwrite some other file than the one
// the user chose, so a cut name is refused instead of stored.
#pragma once

#include "pm/pm.h"

// A file picked from a file list arrives with at most this many characters.
inline constexpr int PICKED_NAME_LENGTH = 79;

// TRUE when a FileSpec would cut the directory or the file name: longer than
// 100 characters each. For names that come from elsewhere than the dialogs
// (a file named when the program starts).
BOOL FileSpecWouldCut(PCSZ directory, PCSZ fileName);

enum CutName { CUT_DIRECTORY, CUT_FILE_NAME };

// The refusal: a box of its own with Retry (focus on fieldId) and Cancel (the
// owner ends as on its Cancel button); with fieldId 0 a box with OK only.
// Returns the button pressed.
USHORT RefuseCutName(HWND owner, CutName what, USHORT fieldId);

// The file list of a dialog put this text into its file-name field; `cut`
// says it is the start of a longer name.
void NotePickedName(HWND dialog, PCSZ text, BOOL cut);
// TRUE when the file-name field's text is the cut start of a picked name.
BOOL IsCutPick(HWND dialog, PCSZ fieldText);
// TRUE when the current-directory field's text is the current directory cut
// to the field's 100 characters.
BOOL IsCurrentDirectoryCut(PCSZ fieldText);
