// SPDX-License-Identifier: Apache-2.0
// Drags a file from "the desktop" onto a native window as a file manager
// does, by the X drag-and-drop protocol (XDND): enter, position, drop, and
// the file's URI handed over through the XdndSelection.
#pragma once

#include "pm/sdl/x_session.h"

#include <poll.h>

#include <cstdio>
#include <string>
#include <vector>

namespace xtest {

// "file:///a%20b.txt": the path with every byte but letters, digits and
// "/-._~" escaped.
inline std::string FileUri(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// How the target answered a drag: its status while the file was held over
// it, and its answer to the drop.
struct XdndAnswer {
    bool status = false;         // an XdndStatus came
    bool statusAccepts = false;  // and it would take the drop
    bool finished = false;       // an XdndFinished came after the drop
    bool finishedAccepted = false;
};

// Drags the files onto `target` (an XdndAware top-level window), all in one
// drag, in this order, and drops them where the target accepts them; with
// `dropAnyway`, also where it does not, as a careless dragging program might.
inline XdndAnswer DragFilesByXdnd(unsigned long target, const std::vector<std::string>& paths, bool dropAnyway,
                                  int timeoutMs = 5000) {
    XdndAnswer answer;
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) return answer;
    Display* d = display.get();
    auto atom = [d](const char* name) { return XInternAtom(d, name, False); };
    const Atom aware = atom("XdndAware"), selection = atom("XdndSelection"), uriList = atom("text/uri-list");

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, target, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        count != 1) {
        if (data) XFree(data);
        return answer;
    }
    const long version = std::min(5L, static_cast<long>(*reinterpret_cast<Atom*>(data)));
    XFree(data);

    const ::Window root = DefaultRootWindow(d);
    const ::Window source = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, selection, source, CurrentTime);
    auto send = [&](const char* message, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom(message);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(d, target, False, NoEventMask, &event);
        XFlush(d);
    };
    XWindowAttributes attributes{};
    XGetWindowAttributes(d, target, &attributes);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(d, target, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

    send("XdndEnter", version << 24, static_cast<long>(uriList), 0, 0);
    send("XdndPosition", 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(atom("XdndActionCopy")));

    std::string uris;
    for (const std::string& path : paths) uris += FileUri(path) + "\r\n";
    bool finished = false, refused = false;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    while (!finished && !refused) {
        if (XPending(d) == 0 && poll(&connection, 1, timeoutMs) <= 0) break;
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
            answer.status = true;
            answer.statusAccepts = event.xclient.data.l[1] & 1;
            if (answer.statusAccepts || dropAnyway) {
                send("XdndDrop", 0, CurrentTime, 0, 0);
            } else {
                send("XdndLeave", 0, 0, 0, 0);
                refused = true;
            }
        } else if (event.type == SelectionRequest && event.xselectionrequest.selection == selection) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent notify{};
            notify.xselection.type = SelectionNotify;
            notify.xselection.requestor = request.requestor;
            notify.xselection.selection = request.selection;
            notify.xselection.target = request.target;
            notify.xselection.time = request.time;
            notify.xselection.property = None;
            if (request.target == uriList) {
                XChangeProperty(d, request.requestor, request.property, uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
                notify.xselection.property = request.property;
            }
            XSendEvent(d, request.requestor, False, NoEventMask, &notify);
            XFlush(d);
        } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
            finished = true;
            answer.finished = true;
            answer.finishedAccepted = event.xclient.data.l[1] & 1;
        }
    }
    XDestroyWindow(d, source);
    XSync(d, False);
    return answer;
}

inline XdndAnswer DragFileByXdnd(unsigned long target, const std::string& path, bool dropAnyway, int timeoutMs = 5000) {
    return DragFilesByXdnd(target, {path}, dropAnyway, timeoutMs);
}

// Drops the files on `target`, all in one drop, in this order. True when the
// target took the drop and said it had finished with it.
inline bool DropFilesByXdnd(unsigned long target, const std::vector<std::string>& paths, int timeoutMs = 5000) {
    return DragFilesByXdnd(target, paths, false, timeoutMs).finished;
}

inline bool DropFileByXdnd(unsigned long target, const std::string& path, int timeoutMs = 5000) {
    return DropFilesByXdnd(target, {path}, timeoutMs);
}

}  // namespace xtest
