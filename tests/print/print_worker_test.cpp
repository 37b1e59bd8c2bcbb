// SPDX-License-Identifier: Apache-2.0
// Printing on a worker thread while the main window stays live.
#include "app/app_test_support.h"

#include "config/config_blocks.h"
#include "resources/resource_ids.h"
#include "support/process_holdings.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace apptest;
namespace robot = pm::robot;

bool Exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

std::string Read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class PrintWorkerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // An lpr that records its arguments and waits until the test lets it end.
        std::string bin = dir + "/bin";
        mkdir(bin.c_str(), 0755);
        std::ofstream lpr(bin + "/lpr");
        lpr << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << dir << "/lpr.log'\necho >> '" << dir << "/lpr.log'\n"
            << "while [ ! -e '" << dir << "/release' ]; do sleep 0.02; done\n";
        lpr.close();
        chmod((bin + "/lpr").c_str(), 0755);
        setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
        std::remove((dir + "/lpr.log").c_str());
        std::remove((dir + "/release").c_str());
    }
};

TEST_F(PrintWorkerTest, PrintRunsOnAWorkerWhileTheMainWindowAnswers) {
    EXPECT_EXIT(RunVantrel([this] {
                    HWND frame = WaitForMainWindow();
                    std::strcpy(FetchPrintFileSpec()->szDirectory, "/home/ann/my docs");
                    std::strcpy(FetchPrintFileSpec()->szFileName, "report; $(touch x).txt");
                    std::strcpy(FetchPrinterBlock()->SelectedPrinter, "PRN1");
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
                    // While lpr runs: Print is disabled and the main window answers.
                    USER_EXPECT(robot::WaitUntil([] { return AppState.PrintBusy == 1; }));
                    USER_EXPECT(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED);
                    SEL stack = AppState.selPrintStack;
                    USER_EXPECT(FarToPointer(MAKEFARADDR(stack, 0)) != nullptr);
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_ABOUT));
                    USER_EXPECT(robot::WaitForWindow("Vantrel 0.1") != 0);
                    robot::Key(VK_NEWLINE);
                    USER_EXPECT(robot::WaitForWindowGone("Vantrel 0.1"));
                    // A Print that arrives anyway starts no second worker.
                    WinPostMsg(AppState.hwndClient, WM_COMMAND, MPFROMSHORT(IDM_PRINT), nullptr);
                    robot::WaitIdle();
                    std::ofstream(dir + "/release").close();
                    USER_EXPECT(robot::WaitUntil(
                        [&] { return !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED); }));
                    USER_EXPECT(AppState.PrintBusy == 0);
                    // The worker's stack is given back and freed.
                    USER_EXPECT(robot::WaitUntil([&] { return FarToPointer(MAKEFARADDR(stack, 0)) == nullptr; }));
                    USER_EXPECT(!WinIsWindow(AppState.hab, AppState.hwndPrintObject));
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT));
                }),
                ::testing::ExitedWithCode(0), "");
    // One command, the path as one argument, nothing of it run by a shell.
    EXPECT_EQ(Read(dir + "/lpr.log"), "-n|-f|-pPRN1|/home/ann/my docs/report; $(touch x).txt|\n");
    EXPECT_FALSE(Exists("x"));
}

TEST_F(PrintWorkerTest, TheSameWorkerCanRunAgainAtOnce) {
    std::ofstream(dir + "/release").close();
    EXPECT_EXIT(
        RunVantrel([] {
            HWND frame = WaitForMainWindow();
            std::strcpy(FetchPrintFileSpec()->szDirectory, "/");
            std::strcpy(FetchPrintFileSpec()->szFileName, "a.txt");
            for (int run = 0; run < 3; ++run) {
                HWND previous = AppState.hwndPrintObject;
                USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
                USER_EXPECT(robot::WaitUntil([&] {
                    return AppState.hwndPrintObject != previous && !WinIsWindow(AppState.hab, AppState.hwndPrintObject);
                }));
                USER_EXPECT(
                    robot::WaitUntil([&] { return !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED); }));
            }
            USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT));
        }),
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Read(dir + "/lpr.log"), "-n|-f|/a.txt|\n-n|-f|/a.txt|\n-n|-f|/a.txt|\n");
}

// The main window closes, freeing its blocks, just after it has answered the
// worker's first question about the options: the worker must not read the
// blocks afterwards (ASan sees any read), and prints nothing.
TEST_F(PrintWorkerTest, ACloseBetweenTheWorkersQuestionsLeavesNothingToPrint) {
    std::ofstream(dir + "/release").close();
    EXPECT_EXIT(RunVantrel(
                    [] {
                        HWND frame = WaitForMainWindow();
                        std::strcpy(FetchPrintFileSpec()->szDirectory, "/");
                        std::strcpy(FetchPrintFileSpec()->szFileName, "a.txt");
                        std::strcpy(FetchPrinterBlock()->SelectedPrinter, "PRN1");
                        robot::AfterSentMessage(WinWindowFromID(frame, FID_MENU), MM_QUERYITEMATTR,
                                                MPFROM2SHORT(IDM_NOLPRMESSAGES, TRUE),
                                                [] { WinSendMsg(AppState.hwndClient, WM_CLOSE, nullptr, nullptr); });
                        USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
                    },
                    true),
                ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(Exists(dir + "/lpr.log")) << Read(dir + "/lpr.log");
}

constexpr int SOAK_PRINTS = 1000;

// A thousand prints in a row from File > Print: each runs lpr once, the main
// window answers while they run, and afterwards nothing they used is left.
TEST_F(PrintWorkerTest, AThousandPrintsFromFilePrintLeaveNothingBehind) {
    std::ofstream(dir + "/release").close();
    EXPECT_EXIT(RunVantrel([] {
                    HWND frame = WaitForMainWindow();
                    std::strcpy(FetchPrintFileSpec()->szDirectory, "/");
                    std::strcpy(FetchPrintFileSpec()->szFileName, "a.txt");
                    const programtest::ProcessHoldings before = programtest::WhatTheProcessHolds();
                    for (int run = 0; run < SOAK_PRINTS; ++run) {
                        HWND previous = AppState.hwndPrintObject;
                        USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
                        // The main window answers the menu while the worker lives.
                        USER_EXPECT(robot::MenuItemAttributes(frame, IDM_ABOUT) == 0);
                        USER_EXPECT(robot::WaitUntil([&] {
                            return AppState.hwndPrintObject != previous &&
                                   !WinIsWindow(AppState.hab, AppState.hwndPrintObject) &&
                                   !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED);
                        }));
                    }
                    USER_EXPECT(programtest::HoldsAgain(before));
                    USER_EXPECT(robot::ClickMenuItem(frame, IDM_EXIT));
                }),
                ::testing::ExitedWithCode(0), "");
    std::istringstream log(Read(dir + "/lpr.log"));
    int prints = 0;
    for (std::string line; std::getline(log, line);) prints += line == "-n|-f|/a.txt|";
    EXPECT_EQ(prints, SOAK_PRINTS);
}

}  // namespace
