// SPDX-License-Identifier: Apache-2.0
// Ids shared between the resources and the code that uses them.
#pragma once

#include "kernel/basetypes.h"

// Menu commands; they double as help panel numbers.
inline constexpr USHORT IDM_FILE = 1000;
inline constexpr USHORT IDM_NEW = 1050;
inline constexpr USHORT IDM_OPEN = 1100;
inline constexpr USHORT IDM_SAVE = 1200;
inline constexpr USHORT IDM_SAVEAS = 1250;
inline constexpr USHORT IDM_PRINT = 1350;
inline constexpr USHORT IDM_SELECTFILE = 1400;
inline constexpr USHORT IDM_QUERYPRINTER = 1500;
inline constexpr USHORT IDM_EXIT = 1600;
inline constexpr USHORT IDM_OPTIONS = 2000;
inline constexpr USHORT IDM_PRINTER = 2050;
inline constexpr USHORT IDM_SELECTPRINTER = 2051;
inline constexpr USHORT IDM_ADDPRINTER = 2052;
inline constexpr USHORT IDM_DELETEPRINTER = 2053;
inline constexpr USHORT IDM_CHANGEPRINTER = 2054;
inline constexpr USHORT IDM_SERVER = 2100;
inline constexpr USHORT IDM_SELECTSERVER = 2101;
inline constexpr USHORT IDM_ADDSERVER = 2102;
inline constexpr USHORT IDM_DELETESERVER = 2103;
inline constexpr USHORT IDM_CHANGESERVER = 2104;
inline constexpr USHORT IDM_PRINTOPTIONS = 2250;
inline constexpr USHORT IDM_NOLPRMESSAGES = 2150;
inline constexpr USHORT IDM_UNIXFORMAT = 2200;
inline constexpr USHORT IDM_HELP = 98;
inline constexpr USHORT IDM_HELPFORHELP = 99;
inline constexpr USHORT IDM_ABOUT = 997;

// Resources.
inline constexpr USHORT ID_MAINWINDOW = 1;  // menu, accelerators, icon, help table and subtable
inline constexpr USHORT IDD_ABOUT = 100;
inline constexpr USHORT IDD_LOGO = 101;
inline constexpr USHORT IDH_KEYS = 999;

// String table.
inline constexpr USHORT IDS_WINDOWCREATIONFAILED = 1;
inline constexpr USHORT IDS_WINDOWPOSITIONINGFAILED = 2;
inline constexpr USHORT IDS_DRIVEERROR = 3;
inline constexpr USHORT IDS_TITLE = 4;

// Controls of the file dialogs: the directory list, the file list, the
// file-name field, the current-directory field, and the Print button of the
// Select-file dialog.
inline constexpr USHORT IDL_DIRECTORIES = 258;
inline constexpr USHORT IDL_FILES = 259;
inline constexpr USHORT IDE_FILE_NAME = 261;
inline constexpr USHORT IDE_CURRENT_DIRECTORY = 263;
inline constexpr USHORT IDB_PRINT = 366;

// The file dialogs and the labels of their fields and lists.
inline constexpr USHORT IDD_CONFIG_OPEN = 102;
inline constexpr USHORT IDD_CONFIG_SAVE = 103;
inline constexpr USHORT IDD_SELECT_FILE = 104;
inline constexpr USHORT IDT_FILE_NAME = 260;
inline constexpr USHORT IDT_CURRENT_DIRECTORY = 262;
inline constexpr USHORT IDT_DIRECTORIES = 264;
inline constexpr USHORT IDT_FILES = 265;

// Controls of the logo and About dialogs.
inline constexpr USHORT IDC_ENTER = 1;
inline constexpr USHORT IDC_PURPOSE = 257;

// The query's output dialog: its list of rows and its Continue button.
inline constexpr USHORT IDD_QUERYOUTPUT = 113;
inline constexpr USHORT IDL_QUERYOUTPUT = 257;
inline constexpr USHORT IDC_CONTINUE = 1;

// The Print options dialog: copies and a job title for every print that
// follows; its Help button has the dialog's own id.
inline constexpr USHORT IDD_PRINTOPTIONS = 114;
inline constexpr USHORT IDE_COPIES = 410;
inline constexpr USHORT IDE_JOB_TITLE = 411;
inline constexpr USHORT IDT_COPIES = 412;
inline constexpr USHORT IDT_JOB_TITLE = 413;
