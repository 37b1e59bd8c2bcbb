// SPDX-License-Identifier: Apache-2.0
// The table of system keys. An accelerator gives its message with
// CMDSRC_ACCELERATOR wherever it works; the dialog manager's own keys (Tab,
// Enter, Esc) act only on what the controls left alone. The cursor keys are
// the controls' own (entry field, list box, the menu in menu mode).
#include "pm/system_keys.h"

#include <array>

namespace pm {

namespace {

constexpr USHORT kModifiers = KC_SHIFT | KC_CTRL | KC_ALT;
constexpr unsigned kFrameOrDialog = kFrameKeys | kDialogKeys;
constexpr unsigned kAnyWindow = kFrameKeys | kDialogKeys | kMenuModeKeys;
using enum SystemAction;
constexpr KeyStage kAccelerator = KeyStage::Accelerator, kUnused = KeyStage::Unused;

// The first row that fits a key is the one that counts.
constexpr std::array kTable{
    // name, key, held, may be held, on release, windows, stage, action, source
    SystemKey{"F1", VK_F1, 0, KC_SHIFT, false, kAnyWindow, kAccelerator, Help, CMDSRC_ACCELERATOR},
    SystemKey{"Alt+F4", VK_F4, KC_ALT, KC_SHIFT, false, kFrameOrDialog, kAccelerator, Close, CMDSRC_ACCELERATOR},
    SystemKey{"Alt+F4", VK_F4, KC_ALT, KC_SHIFT, false, kMenuModeKeys, kAccelerator, PassToFrame, 0},
    SystemKey{"F10", VK_F10, 0, 0, false, kFrameKeys, kAccelerator, EnterMenuBar, 0},
    SystemKey{"F10", VK_F10, 0, 0, false, kMenuModeKeys, kAccelerator, LeaveMenuBar, 0},
    SystemKey{"Alt+Space", VK_SPACE, KC_ALT, KC_SHIFT, false, kFrameOrDialog, kAccelerator, OpenSystemMenu, 0},
    SystemKey{"Alt+letter", 0, KC_ALT, KC_SHIFT, false, kFrameKeys, kAccelerator, OpenBarMnemonic, 0},
    // Alt pressed and released with no other key in between; the frame
    // remembers whether another key came.
    SystemKey{"Alt", VK_ALT, 0, KC_ALT, true, kFrameKeys, kUnused, EnterMenuBar, 0},
    SystemKey{"Alt", VK_ALT, 0, KC_ALT, true, kMenuModeKeys, kUnused, LeaveMenuBar, 0},
    SystemKey{"Shift+Tab", VK_TAB, KC_SHIFT, KC_CTRL | KC_ALT, false, kDialogKeys, kUnused, PreviousTabStop, 0},
    SystemKey{"Tab", VK_TAB, 0, KC_CTRL | KC_ALT, false, kDialogKeys, kUnused, NextTabStop, 0},
    SystemKey{"Shift+Tab", VK_BACKTAB, 0, kModifiers, false, kDialogKeys, kUnused, PreviousTabStop, 0},
    SystemKey{"Enter", VK_NEWLINE, 0, kModifiers, false, kDialogKeys, kUnused, PressDefaultButton, 0},
    SystemKey{"Enter", VK_ENTER, 0, kModifiers, false, kDialogKeys, kUnused, PressDefaultButton, 0},
    SystemKey{"Esc", VK_ESC, 0, kModifiers, false, kDialogKeys, kUnused, Cancel, CMDSRC_OTHER},
    SystemKey{"Alt+letter", 0, KC_ALT, KC_SHIFT, false, kDialogKeys, kUnused, DialogMnemonic, 0},
};

bool Fits(const SystemKey& key, unsigned window, KeyStage stage, USHORT flags, USHORT character, USHORT virtualKey) {
    if (!(key.windows & window) || key.stage != stage || key.release != ((flags & KC_KEYUP) != 0)) return false;
    if (key.virtualKey) {
        if (!(flags & KC_VIRTUALKEY) || virtualKey != key.virtualKey) return false;
    } else if (!(flags & KC_CHAR) || character == 0 || (flags & KC_VIRTUALKEY)) {
        return false;  // a typed letter, not a named key
    }
    const USHORT held = flags & kModifiers;
    return (held & key.modifiers) == key.modifiers && (held & ~(key.modifiers | key.alsoAllowed)) == 0;
}

}  // namespace

std::span<const SystemKey> SystemKeys() { return kTable; }

const SystemKey* FindSystemKey(KeyWindow window, KeyStage stage, USHORT flags, USHORT character, USHORT virtualKey) {
    for (const SystemKey& key : kTable) {
        if (Fits(key, window, stage, flags, character, virtualKey)) return &key;
    }
    return nullptr;
}

}  // namespace pm
