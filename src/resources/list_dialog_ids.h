// SPDX-License-Identifier: Apache-2.0
// Ids of the printer and server dialogs and of their controls, shared between
// the templates and the dialog procedures.
#pragma once

#include "kernel/basetypes.h"

// Dialogs; each one's Help button has the dialog's own id.
inline constexpr USHORT IDD_SELECTPRINTER = 105;
inline constexpr USHORT IDD_ADDPRINTER = 106;
inline constexpr USHORT IDD_DELETEPRINTER = 107;
inline constexpr USHORT IDD_CHANGEPRINTER = 108;
inline constexpr USHORT IDD_SELECTSERVER = 109;
inline constexpr USHORT IDD_ADDSERVER = 110;
inline constexpr USHORT IDD_DELETESERVER = 111;
inline constexpr USHORT IDD_CHANGESERVER = 112;

// The name field of each kind of dialog.
inline constexpr USHORT IDE_SELECT_NAME = 400;
inline constexpr USHORT IDE_ADD_NAME = 320;
inline constexpr USHORT IDE_DELETE_NAME = 330;
inline constexpr USHORT IDE_CHANGE_NAME = 350;
// The description fields of Add and Change.
inline constexpr USHORT IDE_ADD_DESCRIPTION = 310;
inline constexpr USHORT IDE_CHANGE_DESCRIPTION = 360;

inline constexpr USHORT IDT_NAME_LABEL = 262;
inline constexpr USHORT IDT_DESCRIPTION_LABEL = 264;
inline constexpr USHORT IDT_LIST_LABEL = 260;
inline constexpr USHORT IDL_NAMES = 300;
inline constexpr USHORT IDC_UNIX_FORMAT = 340;  // server dialogs only
inline constexpr USHORT IDB_ACTION = 1;
inline constexpr USHORT IDB_CANCEL = 2;
