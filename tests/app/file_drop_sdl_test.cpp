// SPDX-License-Identifier: Apache-2.0
// A file dragged from the desktop onto the main window on real windows: the
// drop comes from the X server, as a file manager makes it (label sdl).
#include "file_to_print_support.h"
#include "lpd/fake_lpd_server.h"
#include "print_status_support.h"

// After GoogleTest and the program's headers: the X headers define macros.
#include "pm/sdl/xdnd_source.h"

namespace {

using namespace apptest;

// This process's native window of this title (other tests' programs may show
// windows of the same title on the display meanwhile).
unsigned long OwnNativeWindow(const std::string& title) {
    for (int attempt = 0; attempt < 250; ++attempt) {
        xtest::ToolRun found = xtest::Run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                           std::to_string(getpid()), "--name", "^" + title + "$"});
        if (found.exitCode == 0) return std::strtoul(found.out.c_str(), nullptr, 10);
        usleep(20000);
    }
    return 0;
}

TEST_F(FileToPrintTest, AFileDraggedFromTheDesktopOntoTheWindowBecomesTheFileToPrint) {
    const std::string file = MakeFile(dir + "/from the desktop/100% sure.txt");
    EXPECT_EXIT(({
                    setenv("VANTREL_DISPLAY", "sdl", 1);
                    RunVantrel([&] {
                        HWND frame = WaitForMainWindow();
                        const unsigned long native = OwnNativeWindow(MAIN_TITLE);
                        USER_EXPECT(native != 0);
                        USER_EXPECT(xtest::DropFileByXdnd(native, file));
                        // The drop comes through the X server whenever it comes, so the
                        // file to print is read on the program's thread, which writes it.
                        const auto fileToPrint = [frame] {
                            std::pair<std::string, std::string> seen;
                            robot::AfterSentMessage(frame, WM_NULL, nullptr, [&seen] { seen = FileToPrint(); });
                            WinSendMsg(frame, WM_NULL, nullptr, nullptr);
                            return seen;
                        };
                        USER_EXPECT(robot::WaitUntil([&] {
                            return fileToPrint() ==
                                   std::make_pair(dir + "/from the desktop", std::string("100% sure.txt"));
                        }));
                        Exit(frame);
                    });
                }),
                ::testing::ExitedWithCode(0), "");
}

// While a dialog is open the main window refuses a drop, and the dragging
// program hears so: "not accepted" over the window, and a drop made anyway
// finished as not accepted. The dialog itself takes no files either.
TEST_F(FileToPrintTest, ADropRefusedWhileADialogIsOpenIsAnsweredAsRefused) {
    const std::string file = MakeFile(dir + "/refused.txt");
    EXPECT_EXIT(({
                    setenv("VANTREL_DISPLAY", "sdl", 1);
                    RunVantrel([&] {
                        HWND frame = WaitForMainWindow();
                        const unsigned long native = OwnNativeWindow(MAIN_TITLE);
                        USER_EXPECT(native != 0);
                        USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
                        USER_EXPECT(robot::WaitForWindow("Vantrel 0.1") != 0);
                        const unsigned long about = OwnNativeWindow("Vantrel 0.1");
                        USER_EXPECT(about != 0);
                        const int beeps = robot::Beeps();
                        for (bool dropAnyway : {false, true}) {
                            const xtest::XdndAnswer answer = xtest::DragFileByXdnd(native, file, dropAnyway);
                            USER_EXPECT(answer.status && !answer.statusAccepts);
                            USER_EXPECT(answer.finished == dropAnyway && !answer.finishedAccepted);
                        }
                        const xtest::XdndAnswer onDialog = xtest::DragFileByXdnd(about, file, true);
                        USER_EXPECT(onDialog.status && !onDialog.statusAccepts);
                        USER_EXPECT(onDialog.finished && !onDialog.finishedAccepted);
                        // Each drop made is refused with the warning beep.
                        USER_EXPECT(robot::WaitUntil([&] { return robot::Beeps() == beeps + 2; }));
                        USER_EXPECT(robot::MessageBoxes().size() == 0);
                        robot::Key(VK_NEWLINE);
                        USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
                        // With the dialog gone the window takes the file again.
                        const xtest::XdndAnswer taken = xtest::DragFileByXdnd(native, file, false);
                        USER_EXPECT(taken.statusAccepts && taken.finished && taken.finishedAccepted);
                        const auto fileToPrint = [frame] {
                            std::pair<std::string, std::string> seen;
                            robot::AfterSentMessage(frame, WM_NULL, nullptr, [&seen] { seen = FileToPrint(); });
                            WinSendMsg(frame, WM_NULL, nullptr, nullptr);
                            return seen;
                        };
                        USER_EXPECT(robot::WaitUntil([&] { return fileToPrint().second == "refused.txt"; }));
                        Exit(frame);
                    });
                }),
                ::testing::ExitedWithCode(0), "");
}

// Several files dragged at once arrive together, in their order, and print
// in turn to the printer and the server chosen before.
TEST_F(FileToPrintTest, SeveralFilesDraggedAtOnceArriveTogetherAndPrintInTheirOrder) {
    const std::string first = dir + "/first.txt", second = dir + "/second one.txt", third = dir + "/third.txt";
    std::ofstream(first) << "page 1\n";
    std::ofstream(second) << "page 2\n";
    std::ofstream(third) << "page 3\n";
    // Vantrel's own lpr, as built, with its job counter in the test's folder.
    setenv("PATH", (std::string(VANTREL_BIN_DIR) + ":" + std::getenv("PATH")).c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    setenv("LPR_TIMEOUT", "30", 1);
    setenv("VANTREL_TERMINAL", "", 1);
    EXPECT_EXIT(({
                    lpd_test::FakeLpdServer taking;
                    setenv("VANTREL_DISPLAY", "sdl", 1);
                    RunVantrel([&] {
                        HWND frame = WaitForMainWindow();
                        std::snprintf(FetchPrinterBlock()->SelectedPrinter, NAME_LENGTH + 1, "PRN1");
                        std::snprintf(FetchServerBlock()->SelectedServer, NAME_LENGTH + 1, "%s",
                                      taking.address().c_str());
                        const unsigned long native = OwnNativeWindow(MAIN_TITLE);
                        USER_EXPECT(native != 0);
                        USER_EXPECT(xtest::DropFilesByXdnd(native, {second, first, third}));
                        USER_EXPECT(taking.WaitForJobs(3, std::chrono::seconds(30)));
                        std::vector<std::string> pages;
                        for (const lpd_test::ReceivedJob& job : taking.jobs()) pages.push_back(job.data);
                        USER_EXPECT((pages == std::vector<std::string>{"page 2\n", "page 1\n", "page 3\n"}));
                        USER_EXPECT(robot::WaitUntil(
                            [] { return Shown()[4] == "Last File > Print: 3 of 3 files queued on the server"; }));
                        Exit(frame);
                    });
                }),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
