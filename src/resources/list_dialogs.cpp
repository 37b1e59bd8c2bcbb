// SPDX-License-Identifier: Apache-2.0
// Dialogs 105 to 112: select, add, delete and change a printer or a server.
// All eight share one layout: the name (and, to add or change, the
// description) at the top, the list of existing entries below, the buttons
// at the bottom, and for servers the UNIX-format check box beside the name.
// The template order is the tab order: the name field comes first, so it has
// the focus when a dialog opens, and the check box comes after the list.
#include "resources/list_dialog_ids.h"
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

namespace {

// The program's name-field class: an entry field that takes letters and digits.
constexpr const char* NAME_FIELD_CLASS = "UDAlpha";

constexpr ULONG LABEL = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG FIELD = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;

// Dialog units: a quarter of a character across, an eighth of a line up.
constexpr SHORT WIDTH = 264;
constexpr SHORT MARGIN = 8;
constexpr SHORT INNER_WIDTH = WIDTH - 2 * MARGIN;
constexpr SHORT LABEL_HEIGHT = 10;
constexpr SHORT FIELD_HEIGHT = 12;
constexpr SHORT ROW = LABEL_HEIGHT + FIELD_HEIGHT + 6;  // a label, its field and the gap below
constexpr SHORT NAME_WIDTH = 124;                       // 24 characters and the margins
constexpr SHORT LIST_HEIGHT = 72;
constexpr SHORT BUTTON_WIDTH = 52;
constexpr SHORT BUTTON_HEIGHT = 16;
constexpr SHORT BUTTON_GAP = 8;

struct ListDialogContent {
    USHORT id;
    const char* title;
    const char* nameLabel;
    USHORT nameField;
    const char* descriptionLabel;  // nullptr: no description field
    USHORT descriptionField;
    const char* action;
    const char* listLabel;
    bool unixFormatBox;
};

pm::DialogTemplate ListDialog(const ListDialogContent& c) {
    const bool described = c.descriptionLabel != nullptr;
    const SHORT listTop = MARGIN + BUTTON_HEIGHT + 8 + LIST_HEIGHT;
    const SHORT listLabelY = listTop + 2;
    const SHORT descriptionY = listLabelY + LABEL_HEIGHT + 4;  // the field; its label sits on it
    const SHORT nameY = described ? descriptionY + ROW : descriptionY;

    pm::DialogTemplate dialog;
    dialog.id = c.id;
    dialog.title = c.title;
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    dialog.cx = WIDTH;
    dialog.cy = static_cast<SHORT>(nameY + FIELD_HEIGHT + LABEL_HEIGHT + 6);

    auto& items = dialog.items;
    items.push_back({NAME_FIELD_CLASS, c.nameField, "", FIELD, MARGIN, nameY, NAME_WIDTH, FIELD_HEIGHT});
    items.push_back({WC_STATIC, IDT_NAME_LABEL, c.nameLabel, LABEL, MARGIN,
                     static_cast<SHORT>(nameY + FIELD_HEIGHT + 1), INNER_WIDTH, LABEL_HEIGHT});
    if (described) {
        items.push_back(
            {WC_ENTRYFIELD, c.descriptionField, "", FIELD, MARGIN, descriptionY, INNER_WIDTH, FIELD_HEIGHT});
        items.push_back({WC_STATIC, IDT_DESCRIPTION_LABEL, c.descriptionLabel, LABEL, MARGIN,
                         static_cast<SHORT>(descriptionY + FIELD_HEIGHT + 1), INNER_WIDTH, LABEL_HEIGHT});
    }
    SHORT x = MARGIN;
    auto button = [&](USHORT id, const char* text, ULONG style) {
        items.push_back({WC_BUTTON, id, text, WS_VISIBLE | WS_TABSTOP | style, x, MARGIN, BUTTON_WIDTH, BUTTON_HEIGHT});
        x = static_cast<SHORT>(x + BUTTON_WIDTH + BUTTON_GAP);
    };
    button(IDB_ACTION, c.action, BS_PUSHBUTTON | BS_DEFAULT);
    button(IDB_CANCEL, "Cancel", BS_PUSHBUTTON);
    // A help-style button asks for the dialog's help instead of sending a command.
    button(c.id, "Help", BS_PUSHBUTTON | BS_HELP);
    items.push_back({WC_STATIC, IDT_LIST_LABEL, c.listLabel, LABEL, MARGIN, listLabelY, INNER_WIDTH, LABEL_HEIGHT});
    items.push_back({WC_LISTBOX, IDL_NAMES, "", WS_VISIBLE | WS_TABSTOP | LS_HORZSCROLL, MARGIN,
                     static_cast<SHORT>(listTop - LIST_HEIGHT), INNER_WIDTH, LIST_HEIGHT});
    if (c.unixFormatBox) {
        // A plain check box: its dialog flips it, it never changes by itself.
        constexpr SHORT boxX = MARGIN + NAME_WIDTH + 16;
        items.push_back({WC_BUTTON, IDC_UNIX_FORMAT, "Use UNIX format", WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, boxX,
                         nameY, static_cast<SHORT>(WIDTH - MARGIN - boxX), FIELD_HEIGHT});
    }
    return dialog;
}

constexpr const char* PRINTERS = "Existing printers' name and description";
constexpr const char* SERVERS = "Existing servers' name and description";

}  // namespace

std::vector<pm::DialogTemplate> ListDialogs() {
    const ListDialogContent contents[] = {
        {IDD_SELECTPRINTER, "Select remote printer", "Selected printer's name", IDE_SELECT_NAME, nullptr, 0, "Select",
         PRINTERS, false},
        {IDD_ADDPRINTER, "Add remote printer", "New printer's name", IDE_ADD_NAME, "Printer's description",
         IDE_ADD_DESCRIPTION, "Add", PRINTERS, false},
        {IDD_DELETEPRINTER, "Delete remote printer", "Printer's name to delete", IDE_DELETE_NAME, nullptr, 0, "Delete",
         PRINTERS, false},
        {IDD_CHANGEPRINTER, "Change remote printer", "Printer's name", IDE_CHANGE_NAME, "Printer's description",
         IDE_CHANGE_DESCRIPTION, "Change", PRINTERS, false},
        {IDD_SELECTSERVER, "Select server", "Selected server's name", IDE_SELECT_NAME, nullptr, 0, "Select", SERVERS,
         true},
        {IDD_ADDSERVER, "Add  server", "New server's name", IDE_ADD_NAME, "Server's description", IDE_ADD_DESCRIPTION,
         "Add", SERVERS, true},
        {IDD_DELETESERVER, "Delete server", "Server's name to delete", IDE_DELETE_NAME, nullptr, 0, "Delete", SERVERS,
         false},
        {IDD_CHANGESERVER, "Change server", "Server's name", IDE_CHANGE_NAME, "Server's description",
         IDE_CHANGE_DESCRIPTION, "Change", SERVERS, true},
    };
    std::vector<pm::DialogTemplate> dialogs;
    for (const ListDialogContent& c : contents) dialogs.push_back(ListDialog(c));
    return dialogs;
}
