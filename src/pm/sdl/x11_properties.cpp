// SPDX-License-Identifier: Apache-2.0
// X11 properties set through SDL's own connection to the display.
#include "pm/sdl/x11_properties.h"

#include "kernel/sudden_end.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

namespace pm::sdl {

// Every function here that takes an SDL window gets its X connection through this one, and a null
// display is its single sign for "nothing to do": a null window, a failed query and another video
// system all give it.
X11Window X11Of(SDL_Window* sdlWindow) {
    if (!sdlWindow) return {};
    SDL_SysWMinfo info;
    // SDL reads the version from the struct before filling it in, and the query fails without it.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    return {info.info.x11.display, info.info.x11.window};
}

namespace {

// SDL names no driver until its video part has started, so before that this answers false.
bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "x11") == 0;
}

XErrorHandler handlerBefore = nullptr;

// Both codes must match: a BadWindow from any other request still reaches the handler before.
// Returning lets Xlib carry on.
int PassOverSendToClosedWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return handlerBefore ? handlerBefore(display, error) : 0;
}

// The exit status that tells a lost display from a normal end (1) and a
// failed start (0).
constexpr unsigned short kDisplayLost = 3;

// Xlib ends the process itself if an I/O error handler returns, so the last call here has to be
// the end.
int EndOnLostConnection(Display* display) {
    // Composed without allocating: this may run on any thread that called X.
    static char message[256];
    const char* name = display ? DisplayString(display) : nullptr;
    SDL_strlcpy(message, "vantrel: lost the connection to the display", sizeof message);
    if (name && *name) {
        SDL_strlcat(message, " ", sizeof message);
        SDL_strlcat(message, name, sizeof message);
    }
    SDL_strlcat(message, "\n", sizeof message);
    KernelEndProcessSuddenly(message, kDisplayLost);
}

}  // namespace

// The handler before is not kept, as nothing is passed on to it; calling this again just installs
// the same function.
void EndProcessWhenTheDisplayIsLost() { XSetIOErrorHandler(EndOnLostConnection); }

void PassOverWakeUpsOfClosedWindows() {
    XErrorHandler before = XSetErrorHandler(PassOverSendToClosedWindow);
    // On a second call Xlib hands back this very handler; storing it would make it call itself
    // without end.
    if (before != PassOverSendToClosedWindow) handlerBefore = before;
}

void PrepareBorderlessWindows() {
    if (!OnX11()) return;
    // An atom lives as long as the X server, beyond this short connection.
    if (Display* display = XOpenDisplay(nullptr)) {
        XInternAtom(display, "_MOTIF_WM_HINTS", False);
        XCloseDisplay(display);
    }
}

bool WindowManagerRuns() {
    if (!OnX11()) return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // An EWMH window manager names a window of its own on the root window.
    bool runs = false;
    // True asks only for an existing atom: None means that no client of this server has ever named
    // it.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    if (check != None &&
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &left, &data) == Success &&
        data) {
        // A property of another type comes back with a count of 0, so only a real window id
        // counts.
        runs = count == 1;
        XFree(data);
    }
    XCloseDisplay(display);
    return runs;
}

void MarkAsDialog(SDL_Window* window, SDL_Window* owner) {
    X11Window self = X11Of(window);
    if (!self.display) return;
    Atom type = XInternAtom(self.display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(self.display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Format 32 data is passed to Xlib as an array of longs, which an Atom matches even where long
    // has 64 bits.
    XChangeProperty(self.display, self.window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    if (X11Window parent = X11Of(owner); parent.display) XSetTransientForHint(self.display, self.window, parent.window);
    XFlush(self.display);
}

void RingBell(SDL_Window* anyWindow) {
    X11Window x = X11Of(anyWindow);
    if (!x.display) return;
    XBell(x.display, 0);
    XFlush(x.display);
}

// A window has one background: this replaces a pixmap set by ShowBeforeMapping, and a later
// ForgetFirstFrame removes this colour.
void SetGrowthColour(SDL_Window* window, unsigned long rgb) {
    X11Window x = X11Of(window);
    if (!x.display) return;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.display, x.window, &attributes) || !attributes.visual) return;
    // The colour as a pixel of the window's own true-colour visual.
    auto channel = [](unsigned long value, unsigned long mask) {
        // An empty mask has no lowest bit for the loop below to find.
        if (!mask) return 0UL;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long top = mask >> shift;
        // Scales 0..255 to the channel's range, rounding to nearest: with mask 0xF800, shift is 11
        // and top 31, so 128 gives 4095 / 255 = 16, placed as 0x8000.
        return ((value * top + 127) / 255) << shift;
    };
    const Visual* visual = attributes.visual;
    const unsigned long pixel = channel((rgb >> 16) & 0xFF, visual->red_mask) |
                                channel((rgb >> 8) & 0xFF, visual->green_mask) | channel(rgb & 0xFF, visual->blue_mask);
    XSetWindowBackground(x.display, x.window, pixel);
    XFlush(x.display);
}

}  // namespace pm::sdl
