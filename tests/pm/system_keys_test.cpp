// SPDX-License-Identifier: Apache-2.0
// The table of system keys: every row is the one a key finds (none hidden
// behind an earlier row), and keys that differ only in what is held find
// what the user expects.
#include "pm/system_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pm::FindSystemKey;
using pm::KeyStage;
using pm::KeyWindow;
using pm::SystemAction;

// Rebuilds from each row the key press it describes and looks that up. Comparing addresses rather
// than actions means a row shadowed by an earlier one fails even if both do the same thing.
TEST(SystemKeyTable, EveryRowIsTheOneItsKeyFinds) {
    for (const pm::SystemKey& row : pm::SystemKeys()) {
        USHORT flags = row.modifiers | (row.release ? KC_KEYUP : 0);
        flags |= row.virtualKey ? KC_VIRTUALKEY : KC_CHAR;
        // A row without a virtual key stands for a letter, and 'f' serves as the sample. Such a
        // row is looked up with KC_CHAR and virtual key 0.
        const USHORT character = row.virtualKey ? 0 : 'f';
        // A row's `windows` is a set of bits, so one row can serve several window kinds; each kind
        // it names is looked up separately.
        for (unsigned window : {pm::kFrameKeys, pm::kDialogKeys, pm::kMenuModeKeys}) {
            if (!(row.windows & window)) continue;
            EXPECT_EQ(FindSystemKey(static_cast<KeyWindow>(window), row.stage, flags, character, row.virtualKey), &row)
                << row.name << " in window kind " << window;
        }
    }
}

struct Case {
    const char* name;
    KeyWindow window;
    KeyStage stage;
    USHORT flags;  // besides KC_VIRTUALKEY, or KC_CHAR for a letter
    USHORT key;    // a virtual key, or a letter when below 0x80 and flags hold KC_CHAR
    bool found;
    // Rows that expect no match leave this as {}, and the test then never reads it.
    SystemAction action;  // when found
};

// The stage is part of the lookup: Alt+F in a dialog finds nothing at kAccel but finds
// DialogMnemonic at kUnused.
constexpr auto kAccel = KeyStage::Accelerator, kUnused = KeyStage::Unused;

class SystemKeyCases : public ::testing::TestWithParam<Case> {};

// KC_CHAR in the flags decides how `key` is passed. ShiftTabGoesBack becomes KC_SHIFT |
// KC_VIRTUALKEY with character 0 and key VK_TAB; AltLetterOpensTheBarItem keeps its flags and
// passes character 'f' with virtual key 0.
TEST_P(SystemKeyCases, FindWhatTheKeyDoes) {
    const Case& c = GetParam();
    const bool letter = c.flags & KC_CHAR;
    const USHORT flags = letter ? c.flags : static_cast<USHORT>(c.flags | KC_VIRTUALKEY);
    const pm::SystemKey* key = FindSystemKey(c.window, c.stage, flags, letter ? c.key : 0, letter ? 0 : c.key);
    // This covers both directions, a missing match and an unwanted one. It stops the test on a
    // difference, so the action is compared only where a match was expected.
    ASSERT_EQ(key != nullptr, c.found);
    if (key) {
        EXPECT_EQ(key->action, c.action);
    }
}

// Many cases come in near pairs that differ in one thing: a modifier held, press or release,
// window kind, or stage. When adding a row to the table, add the neighbouring combination that
// must not match too, since the test over the rows checks only keys that should be found.
INSTANTIATE_TEST_SUITE_P(
    Keys, SystemKeyCases,
    ::testing::Values(
        Case{"CtrlF1IsNoHelp", pm::kFrameKeys, kAccel, KC_CTRL, VK_F1, false, {}},
        Case{"CtrlAltF4DoesNotClose", pm::kDialogKeys, kAccel, KC_CTRL | KC_ALT, VK_F4, false, {}},
        Case{"F4AloneDoesNotClose", pm::kFrameKeys, kAccel, 0, VK_F4, false, {}},
        Case{"ShiftF10IsNoMenu", pm::kFrameKeys, kAccel, KC_SHIFT, VK_F10, false, {}},
        Case{"F10InADialogIsNothing", pm::kDialogKeys, kAccel, 0, VK_F10, false, {}},
        Case{"AltLetterOpensTheBarItem", pm::kFrameKeys, kAccel, KC_CHAR | KC_ALT, 'f', true,
             SystemAction::OpenBarMnemonic},
        Case{"CtrlAltLetterIsNoMnemonic", pm::kFrameKeys, kAccel, KC_CHAR | KC_ALT | KC_CTRL, 'f', false, {}},
        Case{"AltLetterInADialogIsAMnemonic", pm::kDialogKeys, kUnused, KC_CHAR | KC_ALT, 'f', true,
             SystemAction::DialogMnemonic},
        Case{"AltLetterInADialogIsNoAccelerator", pm::kDialogKeys, kAccel, KC_CHAR | KC_ALT, 'f', false, {}},
        Case{"ALetterAloneIsText", pm::kFrameKeys, kAccel, KC_CHAR, 'f', false, {}},
        Case{"AltSpaceIsTheSystemMenu", pm::kFrameKeys, kAccel, KC_ALT, VK_SPACE, true, SystemAction::OpenSystemMenu},
        Case{"AltReleasedEntersTheBar", pm::kFrameKeys, kUnused, KC_KEYUP, VK_ALT, true, SystemAction::EnterMenuBar},
        Case{"AltPressedDoesNothingYet", pm::kFrameKeys, kUnused, KC_ALT, VK_ALT, false, {}},
        Case{"ShiftTabGoesBack", pm::kDialogKeys, kUnused, KC_SHIFT, VK_TAB, true, SystemAction::PreviousTabStop},
        Case{"TabGoesOn", pm::kDialogKeys, kUnused, 0, VK_TAB, true, SystemAction::NextTabStop},
        Case{"TabInAFrameIsTheClients", pm::kFrameKeys, kUnused, 0, VK_TAB, false, {}},
        Case{"EscReleasedIsNothing", pm::kDialogKeys, kUnused, KC_KEYUP, VK_ESC, false, {}},
        Case{"EscBeforeTheControlsIsNoAccelerator", pm::kDialogKeys, kAccel, 0, VK_ESC, false, {}},
        Case{"EnterOfTheKeypadPresses", pm::kDialogKeys, kUnused, 0, VK_ENTER, true, SystemAction::PressDefaultButton},
        Case{"F1InMenuModeIsHelp", pm::kMenuModeKeys, kAccel, 0, VK_F1, true, SystemAction::Help},
        Case{"AltF4InMenuModeGoesToTheFrame", pm::kMenuModeKeys, kAccel, KC_ALT, VK_F4, true,
             SystemAction::PassToFrame}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
