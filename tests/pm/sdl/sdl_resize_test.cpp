// SPDX-License-Identifier: Apache-2.0
// Growing a window by its border under real X input: every picture the X
// server shows meanwhile is the window's own, never a black strip where it
// grew.
#include "pm/robot/robot.h"
#include "pm/pm_test_support.h"

#include <gtest/gtest.h>

#include <thread>

#include "x_pointer.h"

namespace {

using namespace pm;

constexpr const char* kTitle = "Grow me";

using xtest::Xdotool;

// Fills the whole client, not just the part WinBeginPaint reported, because the query overwrites
// r. Nothing black is drawn, so black pixels in the client are ones the program has not painted.
MRESULT WhiteClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r{};
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinQueryWindowRect(hwnd, &r);
        WinFillRect(hps, &r, CLR_BACKGROUND);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The pixels that the X server shows of the window now, as one picture
// taken while nothing else can change it; the count of pure black ones.
int BlackPixelsShown(Display* display, ::Window window) {
    // Holds back every other connection, so position, size and pixels belong to the same moment.
    XGrabServer(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    // Read from the root window, which gives what is on the screen there. The rectangle must lie
    // wholly on the screen, or the X server refuses the request.
    XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XUngrabServer(display);
    // The ungrab only sits in Xlib's buffer until flushed; without this the program would stay
    // frozen while the pixels are counted.
    XFlush(display);
    // -1 is not 0, so a picture that could not be taken fails the callers' checks as well.
    if (!image) return -1;
    int black = 0;
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            // The mask drops the bits above the 24 of colour: 0xFF000000 counts as black too.
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == 0) ++black;
        }
    }
    XDestroyImage(image);
    return black;
}

TEST(SdlResize, GrowingByTheBorderNeverShowsBlack) {
    setenv("VANTREL_DISPLAY", "sdl", 1);
    pmtest::ProgramThread program([] {
        HAB hab = pmtest::StartHeadless();
        WinRegisterClass(hab, "WhiteClient", WhiteClient, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        HWND client = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "WhiteClient", kTitle, 0, 0, 1, &client);
        WinSetWindowPos(frame, HWND_TOP, 100, 300, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        pmtest::RunMessageLoop(hab);
        WinDestroyWindow(frame);
    });
    HWND frame = robot::WaitForWindow(kTitle);
    ASSERT_NE(frame, 0u);
    const unsigned long window = xtest::WindowWithTitle(kTitle);
    ASSERT_NE(window, 0u);
    // The test's own connection, apart from the program's, so that the grab holds the program
    // back.
    xtest::DisplayHandle display(XOpenDisplay(nullptr));
    ASSERT_TRUE(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Shows that title bar and border contain no pure black either; any found later comes from the
    // growing.
    ASSERT_EQ(BlackPixelsShown(display.get(), window), 0) << "before any sizing";

    // The lower right corner, dragged out and down in steps.
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    const LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // Two pixels inside the corner, to hit the border. With x 100, cx 300, y 300 and a screen 768
    // high that is 398, 466.
    Xdotool({"mousemove", "--sync", std::to_string(swp.x + swp.cx - 2), std::to_string(screenCy - swp.y - 2)});
    Xdotool({"mousedown", "1"});
    int framesWithBlack = 0, frames = 0;
    for (int step = 0; step < 40; ++step) {
        Xdotool({"mousemove_relative", "--sync", "--", "9", "6"});
        // Several looks after each step catch different moments between the new size and its
        // repainting: 40 steps make 120 pictures.
        for (int look = 0; look < 3; ++look) {
            const int black = BlackPixelsShown(display.get(), window);
            ++frames;
            if (black != 0) ++framesWithBlack;
        }
    }
    Xdotool({"mouseup", "1"});
    EXPECT_EQ(framesWithBlack, 0) << "of " << frames << " pictures";
    SWP after{};
    EXPECT_TRUE(robot::WaitUntil(
        [&] {
            WinQueryWindowPos(frame, &after);
            // 40 steps of 9 pixels are 360, which proves that the drag really took hold of the
            // border.
            return after.cx == swp.cx + 360;
        },
        5000))
        << "grown by " << after.cx - swp.cx;
    xtest::SendCloseRequest(window);
    robot::WaitForWindowGone(kTitle, 5000);
}

}  // namespace
