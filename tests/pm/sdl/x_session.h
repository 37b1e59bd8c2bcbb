// SPDX-License-Identifier: Apache-2.0
// What the tests on real windows need of the X server beside the program:
// X tools run as child programs, the native window of a title, a close
// request as a window manager sends it, and a picture of the whole screen.
#pragma once

#include "pm/gfx/surface.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace xtest {

struct ToolRun {
    int exitCode = -1;  // -1 when the tool could not be started or was killed
    std::string out;
    std::string err;
};

// Runs a program with these arguments (no shell) and collects what it wrote.
// Each of `environment` is "NAME=value" to set or a bare "NAME" to leave out
// of the child's environment.
inline ToolRun Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    ToolRun run;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        bool keep = true;
        for (const std::string& change : environment) {
            const std::string name = change.substr(0, change.find('='));
            if (std::strncmp(*e, name.c_str(), name.size()) == 0 && (*e)[name.size()] == '=') keep = false;
        }
        if (keep) envp.push_back(*e);
    }
    for (const std::string& change : environment) {
        if (change.find('=') != std::string::npos) envp.push_back(const_cast<char*>(change.c_str()));
    }
    envp.push_back(nullptr);

    int out[2], err[2];
    if (pipe(out) != 0) return run;
    if (pipe(err) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    if (spawned == 0) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* sinks[2] = {&run.out, &run.err};
        int open = 2;
        while (open > 0 && poll(fds, 2, -1) > 0) {
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    close(out[0]);
    close(err[0]);
    return run;
}

// The one shown native window with exactly this title, found the way a
// user's tools find it. The driver makes native windows a moment after the
// layer shows them, so this waits a while; 0 when none came (or more than one).
inline unsigned long WindowWithTitle(const std::string& title) {
    for (int attempt = 0; attempt < 250; ++attempt) {
        ToolRun found = Run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
        if (found.exitCode == 0) {
            char* end = nullptr;
            unsigned long id = std::strtoul(found.out.c_str(), &end, 10);
            return std::string(end) == "\n" ? id : 0;
        }
        usleep(20000);
    }
    return 0;
}

// The properties of a native window, as xprop prints them.
inline std::string Properties(unsigned long window, const std::vector<std::string>& names) {
    std::vector<std::string> args{"xprop", "-id", std::to_string(window)};
    args.insert(args.end(), names.begin(), names.end());
    return Run(args).out;
}

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Asks the window to close as a window manager does for its close button.
inline bool SendCloseRequest(unsigned long window) {
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    Status sent = XSendEvent(display.get(), window, False, NoEventMask, &event);
    XSync(display.get(), False);
    return sent != 0;
}

// The whole screen as the X server shows it.
inline bool CaptureScreen(pm::gfx::Surface& picture) {
    DisplayHandle display(XOpenDisplay(nullptr));
    if (!display) return false;
    ::Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.get(), root, &attributes);
    XImage* image = XGetImage(display.get(), root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return false;
    picture.Resize(attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y) {
        for (int x = 0; x < attributes.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            picture.SetPixel(x, y, static_cast<pm::gfx::Rgb>(pixel & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return true;
}

}  // namespace xtest
