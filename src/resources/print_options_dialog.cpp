// SPDX-License-Identifier: Apache-2.0
// Dialog 114: the number of copies and the job title of every print that
// follows. The template order is the tab order: Copies comes first, so it
// has the focus when the dialog opens.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

namespace {

// The program's digits field: an entry field that takes digits only.
constexpr const char* DIGITS_FIELD_CLASS = "UDDigits";

constexpr ULONG LABEL = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG FIELD = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG BUTTON = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Dialog units: a quarter of a character across, an eighth of a line up.
constexpr SHORT WIDTH = 232;
constexpr SHORT MARGIN = 8;
constexpr SHORT LABEL_X = MARGIN;
constexpr SHORT FIELD_X = 56;
constexpr SHORT FIELD_HEIGHT = 12;
constexpr SHORT COPIES_WIDTH = 24;  // two digits and the margins
constexpr SHORT TITLE_WIDTH = WIDTH - FIELD_X - MARGIN;
constexpr SHORT BUTTON_WIDTH = 52;
constexpr SHORT BUTTON_HEIGHT = 16;
constexpr SHORT BUTTON_GAP = 8;
constexpr SHORT TITLE_Y = MARGIN + BUTTON_HEIGHT + 10;
constexpr SHORT COPIES_Y = TITLE_Y + FIELD_HEIGHT + 6;

}  // namespace

pm::DialogTemplate PrintOptionsDialog() {
    pm::DialogTemplate dialog;
    dialog.id = IDD_PRINTOPTIONS;
    dialog.title = "Print options";
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    dialog.cx = WIDTH;
    dialog.cy = COPIES_Y + FIELD_HEIGHT + MARGIN;
    constexpr SHORT buttonY = MARGIN;
    dialog.items = {
        {DIGITS_FIELD_CLASS, IDE_COPIES, "1", FIELD, FIELD_X, COPIES_Y, COPIES_WIDTH, FIELD_HEIGHT},
        {WC_STATIC, IDT_COPIES, "Copies", LABEL, LABEL_X, COPIES_Y, FIELD_X - LABEL_X - 4, FIELD_HEIGHT},
        {WC_ENTRYFIELD, IDE_JOB_TITLE, "", FIELD, FIELD_X, TITLE_Y, TITLE_WIDTH, FIELD_HEIGHT},
        {WC_STATIC, IDT_JOB_TITLE, "Job title", LABEL, LABEL_X, TITLE_Y, FIELD_X - LABEL_X - 4, FIELD_HEIGHT},
        {WC_BUTTON, DID_OK, "OK", BUTTON | BS_DEFAULT, MARGIN, buttonY, BUTTON_WIDTH, BUTTON_HEIGHT},
        {WC_BUTTON, DID_CANCEL, "Cancel", BUTTON, MARGIN + BUTTON_WIDTH + BUTTON_GAP, buttonY, BUTTON_WIDTH,
         BUTTON_HEIGHT},
        // A help-style button asks for the dialog's help instead of sending a command.
        {WC_BUTTON, IDD_PRINTOPTIONS, "Help", BUTTON | BS_HELP, MARGIN + 2 * (BUTTON_WIDTH + BUTTON_GAP), buttonY,
         BUTTON_WIDTH, BUTTON_HEIGHT},
    };
    return dialog;
}
