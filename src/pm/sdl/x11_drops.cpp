// SPDX-License-Identifier: Apache-2.0
// The drag messages of refusing windows are taken out of Xlib's event queue
// as they are read from the connection (a wire-to-event converter for
// ClientMessage), before SDL's event loop could answer them, and answered
// later on the driver's thread: the converter runs inside Xlib, wherever the
// connection is read, and may make no X call itself.
#include "pm/sdl/x11_drops.h"

#include <mutex>
#include <set>

#include <X11/Xlib.h>
// Xlib's inside declares the converters; it defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace pm::sdl {

namespace {

struct Atoms {
    Atom position = None, drop = None, status = None, finished = None;
};

// A drag message that a refusing window had: whom to answer, and how.
struct Refused {
    unsigned long window = 0;  // the refusing target
    unsigned long source = 0;  // the dragging program's window
    bool dropped = false;      // XdndDrop (else XdndPosition)
};

// A leaf lock: held only to copy these, never while calling X or the layer.
std::mutex mutex;
std::set<unsigned long> refusing;
std::vector<Refused> pending;
Atoms atoms;  // set once before the converter is installed
Bool (*converterBefore)(Display*, XEvent*, xEvent*) = nullptr;

Bool TakeRefusedDrags(Display* display, XEvent* event, xEvent* wire) {
    const Bool keep = converterBefore ? converterBefore(display, event, wire) : True;
    if (!keep || event->type != ClientMessage) return keep;
    const XClientMessageEvent& message = event->xclient;
    if (message.message_type != atoms.position && message.message_type != atoms.drop) return keep;
    std::lock_guard lock(mutex);
    if (!refusing.count(message.window)) return keep;
    pending.push_back(
        {message.window, static_cast<unsigned long>(message.data.l[0]), message.message_type == atoms.drop});
    return False;  // Xlib drops it: SDL never sees it
}

}  // namespace

void WatchRefusedDrops(_XDisplay* display) {
    if (!display || converterBefore) return;
    atoms.position = XInternAtom(display, "XdndPosition", False);
    atoms.drop = XInternAtom(display, "XdndDrop", False);
    atoms.status = XInternAtom(display, "XdndStatus", False);
    atoms.finished = XInternAtom(display, "XdndFinished", False);
    XLockDisplay(display);
    converterBefore = XESetWireToEvent(display, ClientMessage, TakeRefusedDrags);
    XUnlockDisplay(display);
}

void RefuseDrops(unsigned long window, bool refuse) {
    std::lock_guard lock(mutex);
    if (refuse) {
        refusing.insert(window);
    } else {
        refusing.erase(window);
    }
}

std::vector<unsigned long> AnswerRefusedDrops(_XDisplay* display) {
    std::vector<Refused> answers;
    {
        std::lock_guard lock(mutex);
        answers.swap(pending);
    }
    std::vector<unsigned long> dropped;
    if (!display) return dropped;
    for (const Refused& refused : answers) {
        XEvent answer{};
        answer.xclient.type = ClientMessage;
        answer.xclient.display = display;
        answer.xclient.window = refused.source;
        answer.xclient.format = 32;
        answer.xclient.data.l[0] = static_cast<long>(refused.window);
        answer.xclient.data.l[1] = 0;  // not accepted
        if (refused.dropped) {
            answer.xclient.message_type = atoms.finished;
            answer.xclient.data.l[2] = None;  // no action was taken
            dropped.push_back(refused.window);
        } else {
            answer.xclient.message_type = atoms.status;  // no rectangle, no action
        }
        XSendEvent(display, refused.source, False, NoEventMask, &answer);
    }
    if (!answers.empty()) XFlush(display);
    return dropped;
}

}  // namespace pm::sdl
