// The printer dialogs: Select, Add, Delete and Change remote printer.
#include "list_dialog_test_support.h"

#include "lists/list_texts.h"

namespace {

using namespace listtest;

using PrinterDialogs = AppTest;

TEST_F(PrinterDialogs, AddPutsTheNewPrinterIntoTheOneFreeSlot) {
    RUN_VANTREL([] {
        HWND frame = WaitForMainWindow();
        for (int slot = 0; slot < NAME_TABLE_SLOTS; ++slot) {
            if (slot != 77) Fill(Printers(), {{slot, "P" + std::to_string(slot) + " printer"}});
        }
        HWND dialog = Open(frame, IDM_ADDPRINTER, "Add remote printer");
        USER_EXPECT(HasFocus(dialog, IDE_ADD_NAME));
        USER_EXPECT(robot::SavePng(dialog, std::string(VANTREL_BIN_DIR) + "/../tests/dialog_106_headless.png"));
        robot::Type("PRN9");
        robot::Key(VK_TAB);
        robot::Type("Laser on the second floor");
        robot::Key(VK_NEWLINE);
        USER_EXPECT(robot::WaitForWindowGone("Add remote printer"));
        USER_EXPECT(std::string(Printers()->Entry[77]) == "PRN9 Laser on the second floor");
        USER_EXPECT(AppState.ConfigModified == 1);
        Exit(frame);
    });
}

}  // namespace
