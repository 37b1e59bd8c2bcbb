// SPDX-License-Identifier: Apache-2.0
// The main window's client area as a user reads it: the printer, the server,
// the file and the options a print will use, and how the last print ended.
#include "app/print_status_support.h"
#include "lists/list_dialog_test_support.h"

#include "pm/core.h"

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace listtest;

// How many dark (text) pixels the client's picture holds.
int DarkPixels(HWND client) {
    robot::WaitIdle();
    // The shared pointer keeps the framebuffer alive once the layer lock is released, so that lock
    // covers only the window lookup. The pixels are then read under the framebuffer's own mutex.
    std::shared_ptr<pm::Framebuffer> framebuffer;
    {
        pm::LayerLock lock(pm::LayerMutex());
        framebuffer = pm::TopLevelLocked(pm::FindWindowLocked(client))->surface;
    }
    SWP swp{};
    WinQueryWindowPos(client, &swp);
    std::lock_guard lock(framebuffer->mutex);
    const pm::gfx::Surface& picture = framebuffer->surface;
    int dark = 0;
    for (LONG y = swp.y; y < swp.y + swp.cy; ++y) {
        for (LONG x = swp.x; x < swp.x + swp.cx; ++x) {
            // Window positions count up from the bottom edge, picture rows down from the top, so y
            // is flipped: in a picture 200 rows high, y = 0 reads row 199.
            const pm::gfx::Rgb c = picture.PixelRgb(x, picture.Height() - 1 - y);
            // A pixel is dark when its channels add up to less than 288, an average below 96 each.
            // Black gives 0 and counts; a grey of 0x80 gives 384 and does not.
            if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 0x60) ++dark;
        }
    }
    return dark;
}

class PrintStatus : public ListDialogTest {
protected:
    void SetUp() override {
        ListDialogTest::SetUp();
        // An lpr that takes every file but one named "refused.txt".
        const std::string bin = dir + "/bin";
        mkdir(bin.c_str(), 0755);
        std::ofstream lpr(bin + "/lpr");
        // The loop leaves the last argument in "last", which is taken as the file's path. The
        // pattern matches its ending, so the folder in front does not matter.
        lpr << "#!/bin/sh\nfor a; do last=$a; done\ncase $last in *refused.txt) exit 1;; esac\nexit 0\n";
        // Closed before use: this flushes the script, and Linux refuses to execute a file still
        // open for writing.
        lpr.close();
        chmod((bin + "/lpr").c_str(), 0755);
        // The script's folder goes first, so its lpr is found before an installed one.
        setenv("PATH", (bin + ":" + std::getenv("PATH")).c_str(), 1);
    }
};

void Select(HWND frame, USHORT item, const char* title, const char* entry) {
    HWND dialog = Open(frame, item, title);
    PickItem(dialog, entry);
    Press(dialog, IDB_ACTION);
    // The next step starts only when the dialog has gone, with the frame free for another menu
    // click.
    USER_EXPECT(robot::WaitForWindowGone(title));
}

void PrintAndWait(HWND frame) {
    USER_EXPECT(robot::ClickMenuItem(frame, IDM_PRINT));
    // The worker ends after lpr: its object window goes.
    USER_EXPECT(robot::WaitUntil([] { return !WinIsWindow(AppState.hab, AppState.hwndPrintObject); }));
    // A disabled item would not take the next print's click, so wait until it is enabled again.
    USER_EXPECT(robot::WaitUntil([&] { return !(robot::MenuItemAttributes(frame, IDM_PRINT) & MIA_DISABLED); }));
}

TEST_F(PrintStatus, TheClientShowsWhatAPrintUsesAndHowTheLastOneEnded) {
    RUN_VANTREL([this] {
        HWND frame = WaitForMainWindow();
        using Lines = std::vector<std::string>;
        USER_EXPECT(Shown() ==
                    (Lines{"Printer: none selected", "Server: none selected", "File: none chosen",
                           "No lpr messages: on    Unix format: on", "Last File > Print: nothing printed yet",
                           "Last Print from Select file: nothing printed yet"}));
        // The lines above come as text; this checks that something was drawn as well.
        USER_EXPECT(DarkPixels(AppState.hwndClient) > 200);

        Fill(Printers(), {{0, "PRN1 Laser"}});
        Fill(Servers(), {{0, "HOST1 Print server"}});
        Select(frame, IDM_SELECTPRINTER, "Select remote printer", "PRN1 Laser");
        USER_EXPECT(Shown()[0] == "Printer: PRN1");
        Select(frame, IDM_SELECTSERVER, "Select server", "HOST1 Print server");
        USER_EXPECT(Shown()[1] == "Server: HOST1");
        USER_EXPECT(Shown()[3] == "No lpr messages: on    Unix format: off");  // the server's setting
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_NOLPRMESSAGES));
        USER_EXPECT(Shown()[3] == "No lpr messages: off    Unix format: off");
        // A second click switches the option back on, so both prints below run without lpr
        // messages.
        USER_EXPECT(robot::ClickMenuItem(frame, IDM_NOLPRMESSAGES));

        // The file, as the Select-file dialog stores it.
        std::snprintf(FetchPrintFileSpec()->szDirectory, DIRECTORY_LENGTH + 1, "%s", dir.c_str());
        std::strcpy(FetchPrintFileSpec()->szFileName, "report.txt");
        std::ofstream(dir + "/report.txt") << "Quarterly report\n";
        PrintAndWait(frame);
        USER_EXPECT(robot::WaitUntil([] { return Shown()[4] == "Last File > Print: queued on the server"; }));
        USER_EXPECT(Shown()[2] == "File: " + dir + "/report.txt");
        USER_EXPECT(robot::SavePng(frame, std::string(VANTREL_BIN_DIR) + "/../tests/main_window_status.png"));

        // Only the name changes, the directory stays. The script's exit status 1 for this name is
        // the one quoted in the status.
        std::strcpy(FetchPrintFileSpec()->szFileName, "refused.txt");
        std::ofstream(dir + "/refused.txt") << "Not for this printer\n";
        PrintAndWait(frame);
        USER_EXPECT(robot::WaitUntil([] {
            return Shown()[4] == "Last File > Print: failed: the server did not take the job (lpr exit status 1)";
        }));
        USER_EXPECT(Shown()[5] == "Last Print from Select file: nothing printed yet");
        Exit(frame);
    });
}

}  // namespace
