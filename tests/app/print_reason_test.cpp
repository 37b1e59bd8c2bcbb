// SPDX-License-Identifier: Apache-2.0
// Why a print failed, as the main window tells it: lpr's own reason, however
// lpr ran, and what is being printed where while it runs.
#include "app/held_server.h"
#include "app/print_status_support.h"
#include "lists/list_dialog_test_support.h"
#include "lpd/fake_lpd_server.h"
#include "lpd/loopback_port.h"
#include "lpd/lprng_server.h"
#include "lpd/private_names.h"
#include "lpd/private_network.h"
#include "lpd/temp_dir.h"
#include "print/print_workers.h"

#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace listtest;
using apptest::HeldServer;
using lpd_test::AckPoint;
using lpd_test::FakeLpdServer;
using lpd_test::Fault;

class PrintReason : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        // Vantrel's own lpr, as built.
        setenv("PATH", (std::string(VANTREL_BIN_DIR) + ":" + std::getenv("PATH")).c_str(), 1);
        setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);  // lpr's job counter
        setenv("LPR_TIMEOUT", "30", 1);
        for (const char* name : {"LPD_PORT", "LPD_SERVER", "PRINTER"}) unsetenv(name);
        setenv("VANTREL_TERMINAL", "", 1);
        std::ofstream(dir + "/report.txt") << "Quarterly report\r\n";
    }

    // The server a print goes to, as "127.0.0.1:PORT".
    static std::string At(int port) { return "127.0.0.1:" + std::to_string(port); }
};

// The printer, the server and the file as the dialogs store them.
void Choose(const std::string& printer, const std::string& server, const std::string& directory,
            const std::string& file) {
    std::snprintf(FetchPrinterBlock()->SelectedPrinter, NAME_LENGTH + 1, "%s", printer.c_str());
    std::snprintf(FetchServerBlock()->SelectedServer, NAME_LENGTH + 1, "%s", server.c_str());
    std::snprintf(FetchPrintFileSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", directory.c_str());
    std::snprintf(FetchPrintFileSpec()->szFileName, FILE_NAME_LENGTH + 1, "%s", file.c_str());
}

// File > Print, and the status line once the print has ended.
std::string PrintAndRead(HWND frame) {
    USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
    robot::WaitIdle();  // the click has started the worker
    USER_EXPECT(robot::WaitUntil([] { return !IsPrintWorkerAlive(PrintWorker::FilePrint); }));
    return Shown()[4];
}

void ExpectShown(const std::string& shown, const std::string& expected) {
    if (shown != expected) UserFailed(__FILE__, __LINE__, "the status reads\n  " + shown + "\nnot\n  " + expected);
}

TEST_F(PrintReason, EachFailureShowsLprsOwnReason) {
    // In a network and a name service of the test's own, when it may have
    // them, no name server can know the unknown host or keep the answer back.
    std::string whyNot;
    lpd_test::TempDir names;
    if (lpd_test::EnterPrivateNetwork(whyNot))
        lpd_test::UsePrivateNames(names, "127.0.0.1 localhost\n", "files", whyNot);
    FakeLpdServer taking;
    FakeLpdServer refusing({.fault = Fault::WrongByte, .at = AckPoint::ReceiveJob, .refusal = "no such queue here"});
    int closedFd = -1;
    const int closed = lpd_test::BindLoopbackPort(closedFd);  // refuses while the socket stays bound
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        const std::string gone = dir + "/gone.txt";
        struct Case {
            std::string server, file, shown;
            bool whole = true;  // else what the status begins with
        };
        for (const Case& c : {
                 Case{At(taking.port()), "gone.txt",
                      "failed: cannot read " + gone + ": No such file or directory (lpr exit status 1)"},
                 Case{At(closed), "report.txt", "failed: connection refused (lpr exit status 1)"},
                 Case{"printer.invalid", "report.txt",
                      "failed: unknown host 'printer.invalid' (Name or service not known) (lpr exit status 1)"},
                 Case{At(refusing.port()), "report.txt",
                      // lpr adds a word on the source port when it could not have a reserved one
                      "failed: queue 'PRN1' rejected by the server: no such queue here", false},
                 Case{At(taking.port()), "report.txt", "queued on the server"},
             }) {
            Choose("PRN1", c.server, dir, c.file);
            const std::string shown = PrintAndRead(frame);
            ExpectShown(c.whole ? shown : shown.substr(0, 19 + c.shown.size()), "Last File > Print: " + c.shown);
            if (!c.whole) USER_EXPECT(shown.ends_with(" (lpr exit status 1)"));
        }
        // The Select-file dialog's Print keeps an outcome of its own.
        USER_EXPECT(Shown()[5] == "Last Print from Select file: nothing printed yet");
        Choose("PRN1", At(closed), dir, "report.txt");
        PrintAndRead(frame);
        USER_EXPECT(robot::SavePng(frame, std::string(VANTREL_BIN_DIR) + "/../tests/main_window_failure.png"));
        Exit(frame);
    });
    close(closedFd);
}

// "Unix format", on as the program starts, leaves a file that is not text
// as it is; a real server's refusal of a queue is shown in its own words.
TEST_F(PrintReason, AtARealServerAPdfArrivesWholeAndARefusedQueueSaysWhy) {
    lpd_test::LprngServer lprng;
    std::string whyNot;
    if (!lprng.Start(whyNot)) GTEST_SKIP() << "LPRng's lpd cannot run here: " << whyNot;
    const std::string pdf = "%PDF-1.4\r\n%\xe2\xe3\xcf\xd3\r\n1 0 obj\r\nendobj\r\n\x1a";
    std::ofstream(dir + "/page.pdf", std::ios::binary) << pdf;
    // The program runs in a copy of this process that shares its lpd.
    GTEST_FLAG_SET(death_test_style, "fast");
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        USER_EXPECT(Shown()[3] == "No lpr messages: on    Unix format: on");
        Choose("PRN1", lprng.address(), dir, "page.pdf");
        ExpectShown(PrintAndRead(frame), "Last File > Print: queued on the server");
        Choose("PRN1", lprng.address(), dir, "report.txt");
        ExpectShown(PrintAndRead(frame), "Last File > Print: queued on the server");
        Choose("NOSUCHQUEUE", lprng.address(), dir, "report.txt");
        const std::string refused = PrintAndRead(frame);
        USER_EXPECT(refused.starts_with("Last File > Print: failed: queue 'NOSUCHQUEUE' rejected by the server: "));
        USER_EXPECT(refused.find("spool queue for 'nosuchqueue' does not exist") != std::string::npos);
        Exit(frame);
    });
    const std::vector<int> jobs = lprng.JobNumbers();
    ASSERT_EQ(jobs.size(), 2u) << lprng.Log();
    int pdfs = 0, texts = 0;
    for (int number : jobs) {
        const std::string data = lprng.WaitForDataFile(number, std::chrono::seconds(10)).value_or("");
        const std::optional<char> format = lprng.WaitForPrintFormat(number, std::chrono::seconds(10));
        if (data == pdf && format == 'l') ++pdfs;
        if (data == "Quarterly report\n" && format == 'f') ++texts;
    }
    EXPECT_EQ(pdfs, 1) << "the PDF did not arrive whole, to be printed as it is";
    EXPECT_EQ(texts, 1) << "the text did not arrive in UNIX format";
}

// A stand-in terminal that runs its -e command in the foreground, as xterm does.
std::string Terminal(const std::string& dir) {
    const std::string path = dir + "/terminal";
    std::ofstream(path) << "#!/bin/sh\nshift\nexec \"$@\" < /dev/null\n";
    chmod(path.c_str(), 0755);
    return path;
}

// With lpr's messages wanted, the reason comes from the terminal's job as
// well; without a terminal the status says so, and lpr runs all the same.
TEST_F(PrintReason, WithMessagesTheReasonComesFromTheTerminalOrSaysThereIsNone) {
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);  // where the terminal's job goes
    FakeLpdServer taking;
    struct Case {
        std::string terminal, file, shown;
    };
    const std::string noTerminal = "no terminal could be started for lpr's messages; ";
    const std::string gone = "failed: cannot read " + dir + "/gone.txt: No such file or directory (lpr exit status 1)";
    for (const Case& c :
         {Case{Terminal(dir), "gone.txt", gone}, Case{Terminal(dir), "report.txt", "queued on the server"},
          Case{dir + "/no such terminal", "gone.txt", noTerminal + gone},
          Case{dir + "/no such terminal", "report.txt", noTerminal + "queued on the server"}}) {
        SCOPED_TRACE(c.terminal + ", " + c.file);
        setenv("VANTREL_TERMINAL", c.terminal.c_str(), 1);
        RUN_VANTREL([&] {
            HWND frame = WaitForMainWindow();
            USER_EXPECT(robot::ClickMenuItem(frame, IDM_NOLPRMESSAGES));
            USER_EXPECT(Shown()[3] == "No lpr messages: off    Unix format: on");
            Choose("PRN1", At(taking.port()), dir, c.file);
            ExpectShown(PrintAndRead(frame), "Last File > Print: " + c.shown);
            Exit(frame);
        });
    }
}

TEST_F(PrintReason, WhileAPrintRunsTheStatusSaysWhatGoesWhere) {
    HeldServer held;
    RUN_VANTREL([&] {
        HWND frame = WaitForMainWindow();
        Choose("PRN1", At(held.port()), dir, "report.txt");
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
        const std::string printing = "Last File > Print: printing report.txt to PRN1 on " + At(held.port()) + " ...";
        USER_EXPECT(robot::WaitUntil([&] { return Shown()[4] == printing; }));
        USER_EXPECT(Shown()[5] == "Last Print from Select file: nothing printed yet");
        held.Release();
        USER_EXPECT(robot::WaitUntil([&] { return Shown()[4] != printing; }));
        USER_EXPECT(Shown()[4].starts_with("Last File > Print: failed: "));
        Exit(frame);
    });
}

}  // namespace
