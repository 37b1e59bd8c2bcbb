// SPDX-License-Identifier: Apache-2.0
// The server dialogs: what they do beyond their printer twins, the
// UNIX-format flag in its three places (each server's word, the menu's
// "Unix format" check mark, the Select dialog's copy) and the plain check box.
#include "list_dialog_test_support.h"

#include "lists/list_texts.h"

namespace {

using namespace listtest;

using ServerDialogs = ListDialogTest;

// The check box as the user sees it: ticked or not.
bool UnixFormatBox(HWND dialog) {
    robot::WaitIdle();
    return WinSendMsg(Control(dialog, IDC_UNIX_FORMAT), BM_QUERYCHECK, nullptr, nullptr) != nullptr;
}

bool MenuChecked(HWND frame) { return (robot::MenuItemAttributes(frame, IDM_UNIXFORMAT) & MIA_CHECKED) != 0; }

TEST_F(ServerDialogs, SelectShowsTheMenusCheckMarkAndWritesItOnlyOnSelect) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Servers(), {{0, "HOST1 plain"}, {1, "HOST2 unix"}});
        SetServerFlag(1, 1);
        std::strcpy(FetchServerBlock()->SelectedServer, "HOST2");
        USER_EXPECT(MenuChecked(frame));

        // The box shows the menu, not the flag of the selected server.
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_UNIXFORMAT));
        HWND dialog = Open(frame, IDM_SELECTSERVER, "Select server");
        USER_EXPECT(!UnixFormatBox(dialog));
        PickItem(dialog, "HOST2 unix");
        USER_EXPECT(UnixFormatBox(dialog));
        PickItem(dialog, "HOST1 plain");
        USER_EXPECT(!UnixFormatBox(dialog));
        PickItem(dialog, "HOST2 unix");
        Press(dialog, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Select server"));
        USER_EXPECT(std::string(FetchServerBlock()->SelectedServer) == "HOST2");
        USER_EXPECT(MenuChecked(frame));
        USER_EXPECT(FetchServerBlock()->SelectUnixFormat == 1);

        // Cleared by hand and selected: the check mark goes.
        dialog = Open(frame, IDM_SELECTSERVER, "Select server");
        USER_EXPECT(UnixFormatBox(dialog));
        Press(dialog, IDC_UNIX_FORMAT);
        USER_EXPECT(!UnixFormatBox(dialog));
        robot::Click(Control(dialog, IDE_SELECT_NAME));
        robot::Type("HOST1");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Select server"));
        USER_EXPECT(!MenuChecked(frame));

        // Ticked and cancelled: the menu stays as it was.
        dialog = Open(frame, IDM_SELECTSERVER, "Select server");
        USER_EXPECT(!UnixFormatBox(dialog));
        Press(dialog, IDC_UNIX_FORMAT);
        Press(dialog, IDB_CANCEL);
        USER_EXPECT(robot::WaitForWindowGone("Select server"));
        USER_EXPECT(!MenuChecked(frame));

        // Ticked with an empty name: the selection is emptied, the menu untouched.
        dialog = Open(frame, IDM_SELECTSERVER, "Select server");
        Press(dialog, IDC_UNIX_FORMAT);
        Press(dialog, IDB_ACTION);
        robot::AnswerMessageBox(ExpectBox(SERVER_NAME_REQUIRED), MBID_CANCEL);
        USER_EXPECT(robot::WaitForWindowGone("Select server"));
        USER_EXPECT(FetchServerBlock()->SelectedServer[0] == '\0');
        USER_EXPECT(!MenuChecked(frame));
        USER_EXPECT(AppState.ConfigModified == 0);
        Exit(frame);
    });
}

TEST_F(ServerDialogs, AddGivesTheNewServerTheBoxsState) {
    struct Case {
        bool tick;
        SHORT flag;
    };
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        int slot = 0;
        for (Case c : {Case{true, 1}, Case{false, 0}}) {
            HWND dialog = Open(frame, IDM_ADDSERVER, "Add  server");
            USER_EXPECT(!UnixFormatBox(dialog));  // it starts clear
            robot::Type("HOST" + std::to_string(slot));
            robot::Key(VK_TAB);
            robot::Type("Print server");
            if (c.tick) Press(dialog, IDC_UNIX_FORMAT);
            Press(dialog, IDB_ACTION);
            USER_EXPECT(robot::WaitForWindowGone("Add  server"));
            USER_EXPECT(std::string(Servers()->Entry[slot]) == "HOST" + std::to_string(slot) + " Print server");
            USER_EXPECT(ServerFlag(slot) == c.flag);
            ++slot;
        }
        // Refused as a duplicate: no flag is written.
        SetServerFlag(2, 7);
        HWND dialog = Open(frame, IDM_ADDSERVER, "Add  server");
        robot::Type("host1");
        Press(dialog, IDC_UNIX_FORMAT);
        Press(dialog, IDB_ACTION);
        robot::AnswerMessageBox(ExpectBox(SERVER_NAME_DUPLICATION), MBID_CANCEL);
        USER_EXPECT(robot::WaitForWindowGone("Add  server"));
        USER_EXPECT(ServerFlag(1) == 0);
        USER_EXPECT(ServerFlag(2) == 7);
        Exit(frame);
    });
}

TEST_F(ServerDialogs, EachNotificationOfTheCheckBoxFlipsItOnce) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        HWND dialog = Open(frame, IDM_ADDSERVER, "Add  server");
        HWND box = Control(dialog, IDC_UNIX_FORMAT);
        robot::Click(box);
        USER_EXPECT(UnixFormatBox(dialog));
        robot::Type(" ");  // the space bar on the focused box
        USER_EXPECT(!UnixFormatBox(dialog));
        // A double click notifies twice: a click, then a double click.
        robot::DoubleClick(box);
        USER_EXPECT(!UnixFormatBox(dialog));
        robot::Click(box);
        USER_EXPECT(UnixFormatBox(dialog));
        Press(dialog, IDB_CANCEL);
        USER_EXPECT(robot::WaitForWindowGone("Add  server"));
        Exit(frame);
    });
}

TEST_F(ServerDialogs, DeleteMovesTheHighestServerWithItsOwnFlagIntoTheGap) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Servers(), {{0, "S0 a"}, {1, "S1 b"}, {2, "S2 c"}, {3, "S3 d"}});
        SetServerFlag(3, 1);  // the others 0
        HWND dialog = Open(frame, IDM_DELETESERVER, "Delete server");
        PickItem(dialog, "S1 b");
        Press(dialog, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Delete server"));
        USER_EXPECT(Used(Servers()) == (Entries{{0, "S0 a"}, {1, "S3 d"}, {2, "S2 c"}}));
        USER_EXPECT(ServerFlag(1) == 1);
        USER_EXPECT(ServerFlag(2) == 0);
        // Picked afterwards, it shows its own flag.
        dialog = Open(frame, IDM_CHANGESERVER, "Change server");
        PickItem(dialog, "S3 d");
        USER_EXPECT(UnixFormatBox(dialog));
        PickItem(dialog, "S2 c");
        USER_EXPECT(!UnixFormatBox(dialog));
        Press(dialog, IDB_CANCEL);
        USER_EXPECT(robot::WaitForWindowGone("Change server"));
        Exit(frame);
    });
}

TEST_F(ServerDialogs, ChangeWritesTheBoxIntoTheFlagOfTheServerItRewrites) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        Fill(Servers(), {{0, "HOST1 one"}, {1, "HOST2 two"}});
        SetServerFlag(0, 1);
        SetServerFlag(1, 1);
        // Without a pick: the box starts clear, and that is written.
        Open(frame, IDM_CHANGESERVER, "Change server");
        robot::Type("host2");
        robot::Key(VK_TAB);
        robot::Type("renamed");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Change server"));
        USER_EXPECT(Used(Servers()) == (Entries{{0, "HOST1 one"}, {1, "host2 renamed"}}));
        USER_EXPECT(ServerFlag(0) == 1);
        USER_EXPECT(ServerFlag(1) == 0);

        // Picked, and only the box altered: the entry keeps its text.
        AppState.ConfigModified = 0;
        HWND dialog = Open(frame, IDM_CHANGESERVER, "Change server");
        PickItem(dialog, "HOST1 one");
        USER_EXPECT(UnixFormatBox(dialog));
        Press(dialog, IDC_UNIX_FORMAT);
        Press(dialog, IDB_ACTION);
        USER_EXPECT(robot::WaitForWindowGone("Change server"));
        USER_EXPECT(Used(Servers()) == (Entries{{0, "HOST1 one"}, {1, "host2 renamed"}}));
        USER_EXPECT(ServerFlag(0) == 0);
        USER_EXPECT(AppState.ConfigModified == 1);

        // Refused: no flag is written.
        dialog = Open(frame, IDM_CHANGESERVER, "Change server");
        robot::Type("HOST9");
        Press(dialog, IDC_UNIX_FORMAT);
        Press(dialog, IDB_ACTION);
        robot::AnswerMessageBox(ExpectBox(SERVER_NAME_NOT_FOUND), MBID_CANCEL);
        USER_EXPECT(robot::WaitForWindowGone("Change server"));
        USER_EXPECT(ServerFlag(0) == 0);
        USER_EXPECT(ServerFlag(1) == 0);
        Exit(frame);
    });
}

}  // namespace
