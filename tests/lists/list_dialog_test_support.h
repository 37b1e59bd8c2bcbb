// SPDX-License-Identifier: Apache-2.0
// The printer and server dialogs as a user meets them: opened from the main
// window's menu, filled in by typing, picking and clicking, answered in their
// message boxes. The tables are set up beforehand as a loaded file would.
#pragma once

#include "app/app_test_support.h"
#include "config/config_blocks.h"
#include "pm/help/viewer.h"
#include "resources/list_dialog_ids.h"
#include "resources/resource_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace listtest {

using namespace apptest;
namespace robot = pm::robot;

using Entries = std::vector<std::pair<int, std::string>>;

inline NameTable* Printers() { return &FetchPrinterBlock()->PrinterTable; }
inline NameTable* Servers() { return &FetchServerBlock()->ServerTable; }
// A server's UNIX-format flag. The flags lie at an odd offset of the packed
// block, so they are reached through the block, not through a SHORT pointer.
inline SHORT ServerFlag(int slot) { return FetchServerBlock()->ServerUnixFlags[slot]; }
inline void SetServerFlag(int slot, SHORT flag) { FetchServerBlock()->ServerUnixFlags[slot] = flag; }

inline void Fill(NameTable* table, const Entries& entries) {
    for (const auto& [slot, text] : entries) std::snprintf(table->Entry[slot], ENTRY_LENGTH + 1, "%s", text.c_str());
}

inline Entries Used(const NameTable* table) {
    Entries used;
    for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
        if (table->Entry[slot][0] != '\0') used.emplace_back(slot, table->Entry[slot]);
    }
    return used;
}

// Chooses the menu item and waits for the dialog it opens.
inline HWND Open(HWND frame, USHORT item, const std::string& title) {
    USER_EXPECT(robot::ClickMenuItem(frame, item));
    HWND dialog = robot::WaitForWindow(title);
    USER_EXPECT(dialog != 0);
    return dialog;
}

inline HWND Control(HWND dialog, USHORT id) { return WinWindowFromID(dialog, id); }

inline void Press(HWND dialog, USHORT id) { robot::Click(Control(dialog, id)); }

// Clicks the list's first row, then walks down to the item with the keys.
inline void Pick(HWND dialog, int index) {
    HWND list = Control(dialog, IDL_NAMES);
    SWP swp{};
    WinQueryWindowPos(list, &swp);
    robot::ClickAt(list, swp.cx / 3, swp.cy - 6);
    robot::Key(VK_HOME);
    for (int i = 0; i < index; ++i) robot::Key(VK_DOWN);
}

inline void PickItem(HWND dialog, const std::string& item) {
    std::vector<std::string> items = robot::ListItems(Control(dialog, IDL_NAMES));
    auto at = std::find(items.begin(), items.end(), item);
    USER_EXPECT(at != items.end());
    Pick(dialog, static_cast<int>(at - items.begin()));
    USER_EXPECT(robot::ListSelection(Control(dialog, IDL_NAMES)) == at - items.begin());
}

// A new entry typed into the Add dialog opened by `item`: its name, Tab, its
// description, Enter.
inline void AddEntry(HWND frame, USHORT item, const char* title, const std::string& name, const char* description) {
    Open(frame, item, title);
    robot::Type(name);
    robot::Key(VK_TAB);
    robot::Type(description);
    robot::Key(VK_NEWLINE);
    USER_EXPECT(robot::WaitForWindowGone(title));
}

// The entry picked in the Select dialog opened by `item`, and its button pressed.
inline void SelectByPicking(HWND frame, USHORT item, const char* title, const std::string& entry) {
    HWND dialog = Open(frame, item, title);
    PickItem(dialog, entry);
    Press(dialog, IDB_ACTION);
    USER_EXPECT(robot::WaitForWindowGone(title));
}

inline bool HasFocus(HWND dialog, USHORT id) { return robot::Focus() == Control(dialog, id); }

// The dialog went away through its Cancel command, so it ended with 0.
inline bool EndedByCancel(HWND dialog, const std::string& title) {
    if (!robot::WaitForWindowGone(title)) return false;
    for (const QMSG& m : robot::MessagesRecorded()) {
        if (m.hwnd == dialog && m.msg == WM_COMMAND && SHORT1FROMMP(m.mp1) == DID_CANCEL) return true;
    }
    return false;
}

inline void Exit(HWND frame) {
    AppState.ConfigModified = 0;  // no question about saving
    USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT));
}

// Each test's folder goes when it ends.
class ListDialogTest : public AppTest {
protected:
    void TearDown() override { std::filesystem::remove_all(dir); }
};

// The test's user acts in the program; it ends as a user ends it.
#define RUN_VANTREL(...) EXPECT_EXIT(RunVantrel(__VA_ARGS__), ::testing::ExitedWithCode(0), "")

}  // namespace listtest
