// SPDX-License-Identifier: Apache-2.0
// The texts that the printer and server dialogs hand to the name table
// operations for their refusals.
#pragma once

inline constexpr char PRINTER_LIST_FULL[] =
    "Printer list is full.  You will need to remove a printer in order to add one.";
inline constexpr char PRINTER_NAME_DUPLICATION[] =
    "Printer name duplication.  Push retry to change printer name or push cancel to abort.";
inline constexpr char NO_PRINTER_TO_DELETE[] = "A printer does not exist to delete.  The printer list is empty.";
inline constexpr char NO_PRINTER_TO_CHANGE[] = "A printer does not exist to change.  The printer list is empty.";
// Delete printer and Change printer refuse an unknown name in the same words.
inline constexpr char PRINTER_NAME_NOT_FOUND[] =
    "Printer name not found.  Push retry to change printer name or push cancel to abort.";

inline constexpr char SERVER_LIST_FULL[] =
    "Server list is full.  You will need to remove a server in order to add one.";
inline constexpr char SERVER_NAME_DUPLICATION[] =
    "Server name duplication.  Push retry to change server name or push cancel to abort.";
inline constexpr char NO_SERVER_TO_DELETE[] = "A server does not exist to delete.  The server list is empty.";
inline constexpr char NO_SERVER_TO_CHANGE[] = "A server does not exist to change.  The server list is empty.";
inline constexpr char SERVER_NAME_NOT_FOUND[] =
    "Server name not found.  Push retry to change server name or push cancel to abort.";

// Every printer dialog, and every server dialog, asks for a missing name in the same words.
inline constexpr char PRINTER_NAME_REQUIRED[] =
    "Printer name required.  Push retry to supply one or cancel to abort dialog.";
inline constexpr char SERVER_NAME_REQUIRED[] =
    "Server name required.  Push retry to supply one or cancel to abort dialog.";
