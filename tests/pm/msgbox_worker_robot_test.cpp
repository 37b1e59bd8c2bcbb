// SPDX-License-Identifier: Apache-2.0
// A message box opened by a worker thread with its own queue: modal to a
// window of the main thread, which goes on answering meanwhile.
#include "dialog_test_support.h"

#include <gtest/gtest.h>

namespace {

namespace robot = pm::robot;

const pm::ResourceModule kNoResources;
constexpr ULONG WM_ASK = WM_USER + 5;

MRESULT MainWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_ASK) return MRFROMLONG(LONGFROMMP(mp1) + 1);
    return pmtest::OwnerProc(hwnd, msg, mp1, mp2);
}

TEST(MessageBoxWorker, IsModalToTheMainWindowWhileTheMainThreadGoesOn) {
    std::atomic<HWND> mainWindow{0};
    std::atomic<USHORT> answer{0};
    std::atomic<bool> mainLoopRan{false};
    auto program = pmtest::StartProgram(&kNoResources, [&](HAB hab) {
        WinRegisterClass(hab, "MainWindow", MainWindowProc, 0, 0);
        HWND main = WinCreateWindow(HWND_DESKTOP, "MainWindow", "Main", WS_VISIBLE, 20, 20, 900, 600, 0, HWND_TOP, 0,
                                    nullptr, nullptr);
        WinSetFocus(HWND_DESKTOP, main);
        mainWindow = main;
        // The worker: its own anchor block and queue, its box owned by the
        // main window.
        std::thread worker([&, main] {
            HAB workerHab = WinInitialize(0);
            HMQ workerQueue = WinCreateMsgQueue(workerHab, 0);
            answer = WinMessageBox(HWND_DESKTOP, main, "Please specify the file to print.", "VANTREL", 0,
                                   MB_RETRYCANCEL | MB_ICONEXCLAMATION);
            WinDestroyMsgQueue(workerQueue);
            WinTerminate(workerHab);
            WinPostMsg(main, WM_CLOSE, nullptr, nullptr);
        });
        pmtest::RunMessageLoop(hab);
        mainLoopRan = true;
        worker.join();
    });

    HWND box = robot::WaitForMessageBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(robot::MessageBoxText(box), "Please specify the file to print.");
    EXPECT_FALSE(robot::IsEnabled(mainWindow));
    // A third thread asks the main window while the box is up.
    ULONG reply = 0;
    std::thread asker([&] { reply = LONGFROMMR(WinSendMsg(mainWindow, WM_ASK, MPFROMLONG(41), nullptr)); });
    asker.join();
    EXPECT_EQ(reply, 42u);
    robot::ClickAt(mainWindow, 10, 10);  // beside the box, which stands over the middle
    EXPECT_EQ(pmtest::ownerClicks, 0);

    ASSERT_TRUE(robot::AnswerMessageBox(box, MBID_RETRY));
    program->Join();
    EXPECT_EQ(answer, MBID_RETRY);
    EXPECT_TRUE(mainLoopRan);
}

}  // namespace
