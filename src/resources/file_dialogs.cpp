// SPDX-License-Identifier: Apache-2.0
// Dialogs 102 (Open configuration), 103 (Save configuration) and 104 (Select
// file for printing): the same fields and lists, laid out alike, in the
// order that is also their tab order.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

namespace {

constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kField = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG kList = WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Room for the longest label beside its field, at any font size: labels are
// placed in dialog units, which grow with the font.
constexpr SHORT kWidth = 300;
constexpr SHORT kHeight = 178;
constexpr SHORT kFieldX = 84;
constexpr SHORT kFieldWidth = kWidth - kFieldX - 8;
constexpr SHORT kListWidth = (kWidth - 24) / 2;
constexpr SHORT kSecondListX = 8 + kListWidth + 8;

pm::DialogTemplate FileDialog(USHORT id, const char* title, const char* fileLabel, const char* action, bool withPrint) {
    pm::DialogTemplate dialog;
    dialog.id = id;
    dialog.title = title;
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    dialog.cx = kWidth;
    dialog.cy = kHeight;
    dialog.items = {
        {WC_STATIC, IDT_CURRENT_DIRECTORY, "Current directory", kLabel, 8, 160, kFieldX - 12, 10},
        {WC_ENTRYFIELD, IDE_CURRENT_DIRECTORY, " ", kField, kFieldX, 160, kFieldWidth, 10},
        {WC_STATIC, IDT_FILE_NAME, fileLabel, kLabel, 8, 144, kFieldX - 12, 10},
        {WC_ENTRYFIELD, IDE_FILE_NAME, " ", kField, kFieldX, 144, kFieldWidth, 10},
        {WC_BUTTON, DID_OK, action, kButton | BS_DEFAULT | WS_GROUP, 8, 6, 52, 14},
    };
    SHORT x = 66;
    if (withPrint) {
        dialog.items.push_back({WC_BUTTON, IDB_PRINT, "Print", kButton, x, 6, 52, 14});
        x += 58;
    }
    dialog.items.push_back({WC_BUTTON, DID_CANCEL, "Cancel", kButton, x, 6, 52, 14});
    dialog.items.push_back({WC_BUTTON, id, "Help", kButton | BS_HELP, static_cast<SHORT>(x + 58), 6, 52, 14});
    dialog.items.push_back({WC_STATIC, IDT_DIRECTORIES, "Directory", kLabel, 8, 126, kListWidth, 10});
    dialog.items.push_back({WC_LISTBOX, IDL_DIRECTORIES, "", kList, 8, 28, kListWidth, 96});
    dialog.items.push_back({WC_STATIC, IDT_FILES, "Files", kLabel, kSecondListX, 126, kListWidth, 10});
    dialog.items.push_back({WC_LISTBOX, IDL_FILES, "", kList, kSecondListX, 28, kListWidth, 96});
    return dialog;
}

}  // namespace

std::vector<pm::DialogTemplate> FileDialogs() {
    return {
        FileDialog(IDD_CONFIG_OPEN, "Open Vantrel configuration file", "Configuration file", "Open", false),
        FileDialog(IDD_CONFIG_SAVE, "Save Vantrel configuration file", "Configuration file", "Save", false),
        FileDialog(IDD_SELECT_FILE, "Select file for printing", "File to print", "Enter", true),
    };
}
