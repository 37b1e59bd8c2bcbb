// SPDX-License-Identifier: Apache-2.0
// The system keys in one table: which key does what in which kind of window,
// and with which command source. Frames, dialogs and menus in menu mode look
// their keys up here and carry out what the table names; nothing else decides
// what a system key does.
#pragma once

#include "pm/pm.h"

#include <span>

namespace pm {

// The kinds of window that give system keys a meaning.
enum KeyWindow : unsigned {
    kFrameKeys = 1,     // a frame window (the main window, the help viewer)
    kDialogKeys = 2,    // a dialog or message box
    kMenuModeKeys = 4,  // a menu bar while it tracks the keyboard
};

// When the key is looked at.
enum class KeyStage {
    // Before the focus window sees the key (WM_TRANSLATEACCEL): an
    // accelerator, which a focus window that answers FALSE keeps from working.
    Accelerator,
    // The key itself (WM_CHAR): at a frame or dialog once every control on
    // the way up has left it alone; at a menu in menu mode, which has the focus.
    Unused,
};

enum class SystemAction {
    Help,                // WM_HELP at the focus window, which passes it up to whoever gives help
    Close,               // WM_SYSCOMMAND SC_CLOSE to the frame or dialog
    EnterMenuBar,        // highlights the bar's first item (the system menu's without a menu)
    LeaveMenuBar,        // ends menu mode, the focus back where it was
    OpenSystemMenu,      // pulls the system menu down
    OpenBarMnemonic,     // opens the bar item with the letter's mnemonic
    PassToFrame,         // in menu mode: goes on to the frame's own translation
    NextTabStop,         // the next enabled tab stop, in template order
    PreviousTabStop,     // the previous one
    DialogMnemonic,      // the control whose label has the letter's mnemonic
    PressDefaultButton,  // the focused push button, else the default one
    Cancel,              // WM_COMMAND DID_CANCEL to the dialog
};

struct SystemKey {
    const char* name;    // as the user says it: "Alt+F4"
    USHORT virtualKey;   // VK_*; 0 for a typed letter (Alt+letter)
    USHORT modifiers;    // KC_SHIFT, KC_CTRL, KC_ALT that must be held
    USHORT alsoAllowed;  // of the others, those that may be held as well
    bool release;        // on the key's release (Alt alone), not its press
    unsigned windows;    // KeyWindow bits
    KeyStage stage;
    SystemAction action;
    USHORT source;  // CMDSRC_* of the message it gives; 0 where another window gives it (a menu item, a button)
};

// Every system key, each row once.
std::span<const SystemKey> SystemKeys();

// The system key that a WM_CHAR with these flags, character and virtual key
// is in this kind of window at this stage; null for any other key.
const SystemKey* FindSystemKey(KeyWindow window, KeyStage stage, USHORT flags, USHORT character, USHORT virtualKey);

}  // namespace pm
