// SPDX-License-Identifier: Apache-2.0
// The picture as an unmapped X window's background, through SDL's own
// connection to the display.
#include "pm/sdl/x11_first_frame.h"

#include "pm/sdl/x11_properties.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>

namespace pm::sdl {

void ShowBeforeMapping(SDL_Window* window, const SDL_Surface* picture) {
    X11Window x = X11Of(window);
    if (!x.display || !picture || picture->format->BytesPerPixel != 4) return;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x.display, x.window, &attributes) || attributes.depth < 24) return;
    const Visual* visual = attributes.visual;
    if (visual->red_mask != picture->format->Rmask || visual->green_mask != picture->format->Gmask ||
        visual->blue_mask != picture->format->Bmask) {
        return;
    }
    XImage* image = XCreateImage(x.display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, 0,
                                 static_cast<char*>(picture->pixels), static_cast<unsigned>(picture->w),
                                 static_cast<unsigned>(picture->h), 32, picture->pitch);
    if (!image) return;
    // The pixels are in this machine's order; Xlib turns them round for a
    // server of the other.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    const Pixmap background = XCreatePixmap(x.display, x.window, static_cast<unsigned>(picture->w),
                                            static_cast<unsigned>(picture->h), static_cast<unsigned>(attributes.depth));
    GC gc = XCreateGC(x.display, background, 0, nullptr);
    XPutImage(x.display, background, gc, image, 0, 0, 0, 0, static_cast<unsigned>(picture->w),
              static_cast<unsigned>(picture->h));
    XFreeGC(x.display, gc);
    XSetWindowBackgroundPixmap(x.display, x.window, background);
    XFreePixmap(x.display, background);  // the window holds it while it is the background
    image->data = nullptr;               // SDL's
    XDestroyImage(image);
}

void ForgetFirstFrame(SDL_Window* window) {
    X11Window x = X11Of(window);
    if (!x.display) return;
    XSetWindowBackgroundPixmap(x.display, x.window, None);
    XFlush(x.display);
}

}  // namespace pm::sdl
