// SPDX-License-Identifier: Apache-2.0
// Dialogs 100 (About) and 101 (the logo at start-up): the same content.
#include "resources/resource_ids.h"
#include "resources/resources_internal.h"

namespace {

// Builds the About and logo templates with one function, so that their size, texts and button stay
// the same; the id passed in is stored in the template and picks the help line, the only text that
// differs. AboutDialogs returns the pair.
constexpr ULONG kCentredLine = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER | DT_WORDBREAK;

// Help starts after the logo, so the logo promises it for later.
constexpr const char* kAboutHelpLine = "Press F1 in any window or dialog for help.";
constexpr const char* kLogoHelpLine = "F1 gives help once the main window is open.";

pm::DialogTemplate AboutDialog(USHORT id) {
    pm::DialogTemplate dialog;
    dialog.id = id;
    dialog.title = "Vantrel 0.1";
    dialog.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    dialog.cx = 240;
    dialog.cy = 140;
    // Heights count up from the dialog's bottom edge, so the line at 118 is the top one and the
    // button at 6 the lowest. Each text is 224 wide, leaving 8 on either side of the 240; the
    // button is centred by x = (240 - 50) / 2 = 95.
    dialog.items = {
        {WC_STATIC, IDC_PURPOSE, "Presentation Manager interface to the LPR command", kCentredLine, 8, 118, 224, 12},
        {WC_STATIC, 258, "Vantrel prints your files on remote printers through their LPD print servers.", kCentredLine,
         8, 98, 224, 18},
        {WC_STATIC, 259, "Keep a table of printers and a table of servers, pick one of each and a file, and print.",
         kCentredLine, 8, 78, 224, 18},
        {WC_STATIC, 260, "Printing runs in the background, so the window stays live while lpr works.", kCentredLine, 8,
         58, 224, 18},
        {WC_STATIC, 261, "The tables are kept in a configuration file of Vantrel's own.", kCentredLine, 8, 40, 224, 16},
        {WC_STATIC, 262, id == IDD_LOGO ? kLogoHelpLine : kAboutHelpLine, kCentredLine, 8, 26, 224, 12},
        {WC_BUTTON, IDC_ENTER, "Enter", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 95, 6, 50, 14},
    };
    return dialog;
}

}  // namespace

std::vector<pm::DialogTemplate> AboutDialogs() { return {AboutDialog(IDD_ABOUT), AboutDialog(IDD_LOGO)}; }
