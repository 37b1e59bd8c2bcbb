// SPDX-License-Identifier: Apache-2.0
// Dialog 113: what the remote printer query brought back.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

pm::DialogTemplate QueryOutputDialog() {
    pm::DialogTemplate dialog;
    dialog.id = IDD_QUERYOUTPUT;
    dialog.title = "Query Remote Printer Output";
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    // Wide enough for most of a row of 90 characters; the rest scrolls.
    dialog.cx = 372;
    dialog.cy = 164;
    dialog.items = {
        {WC_LISTBOX, IDL_QUERYOUTPUT, "", WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL, 8, 28, 356, 128},
        {WC_BUTTON, IDC_CONTINUE, "Continue", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 156, 6, 60, 14},
    };
    return dialog;
}
