// SPDX-License-Identifier: Apache-2.0
// Test set-up for the program's operations: a client window like the main
// window's, with the twelve blocks on its 48 bytes of window words and a frame
// whose menu is the program's menu, all reachable through AppState as the
// program finds them; and windows that stand where a dialog and its fields
// would, recording the commands posted to them.
#pragma once

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "kernel/dos.h"
#include "pm/pm.h"
#include "resources/resource_ids.h"
#include "resources/vantrel_resources.h"
#include "support/message_record.h"

#include <cstring>
#include <vector>

namespace programtest {

// WM_COMMAND and WM_CLOSE as the test windows received them.
inline testsupport::MessageRecord& CommandLog() {
    static testsupport::MessageRecord log;
    return log;
}

inline MRESULT RecordingWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND || msg == WM_CLOSE) {
        CommandLog().Add(hwnd, msg, mp1, mp2);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline constexpr const char* CLIENT_CLASS = "VantrelTestClient";
inline constexpr const char* RECORDER_CLASS = "VantrelTestRecorder";

// The commands that reached one window.
inline std::vector<USHORT> CommandsTo(HWND hwnd) { return CommandLog().Commands(hwnd); }

// The times that one window was asked to close.
inline std::size_t ClosesOf(HWND hwnd) { return CommandLog().Of(WM_CLOSE, hwnd).size(); }

struct ClientWindowOptions {
    bool withMenu = true;                         // a frame with the program's menu; else no frame at all
    USHORT guardBytes = 0;                        // room before and after each block, filled with GUARD
    PFNWP clientProcedure = RecordingWindowProc;  // what the client does with its messages
};

inline constexpr UCHAR GUARD = 0xA5;

// Created on the calling thread, which must have a queue; AppState.hab is its anchor block.
class ClientWindow {
public:
    explicit ClientWindow(ClientWindowOptions options = {}) : guard_(options.guardBytes) {
        pm::UseProgramResources(&VantrelResources());
        HAB hab = AppState.hab;
        ready = WinRegisterClass(hab, CLIENT_CLASS, options.clientProcedure, 0, CLIENT_WINDOW_WORDS) &&
                WinRegisterClass(hab, RECORDER_CLASS, RecordingWindowProc, 0, 0);
        if (options.withMenu) {
            ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU;
            frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, CLIENT_CLASS, "Vantrel", 0, 0, ID_MAINWINDOW, &client);
            ready = ready && WinWindowFromID(frame, FID_MENU) != 0;
        } else {
            client =
                WinCreateWindow(HWND_DESKTOP, CLIENT_CLASS, "", 0, 0, 0, 100, 100, 0, HWND_TOP, 0, nullptr, nullptr);
        }
        ready = ready && client != 0;
        for (int i = 0; i < CLIENT_BLOCKS && ready; ++i) {
            USHORT size = ClientBlockSize[i] + 2 * guard_;
            ready = DosAllocSeg(size, &selectors_[i], 0) == NO_ERROR;
            if (!ready) break;
            ULONG farAddress = MAKEFARADDR(selectors_[i], 0);
            std::memset(FarToPointer(farAddress), GUARD, size);
            std::memset(FarToPointer(farAddress + guard_), 0, ClientBlockSize[i]);
            WinSetWindowULong(client, static_cast<SHORT>(4 * i), farAddress + guard_);
        }
        AppState.hwndClient = client;
        AppState.hwndFrame = frame;
        std::strcpy(AppState.szClassName, "VANTREL");
    }
    ~ClientWindow() {
        WinDestroyWindow(frame != 0 ? frame : client);
        for (SEL selector : selectors_) {
            if (selector != 0) DosFreeSeg(selector);
        }
    }
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    // Every guard byte still holds its pattern.
    bool GuardsIntact() const {
        for (int i = 0; i < CLIENT_BLOCKS && ready; ++i) {
            const UCHAR* segment = static_cast<const UCHAR*>(FarToPointer(MAKEFARADDR(selectors_[i], 0)));
            for (USHORT b = 0; b < guard_; ++b) {
                if (segment[b] != GUARD || segment[guard_ + ClientBlockSize[i] + b] != GUARD) return false;
            }
        }
        return true;
    }

    // The check mark of a menu item, as the user sees it.
    bool IsChecked(USHORT item) const {
        MRESULT attribute = WinSendMsg(WinWindowFromID(frame, FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(item, TRUE),
                                       MPFROMSHORT(MIA_CHECKED));
        return (LONGFROMMR(attribute) & MIA_CHECKED) != 0;
    }
    void SetChecked(USHORT item, bool checked) const {
        WinSendMsg(WinWindowFromID(frame, FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(item, TRUE),
                   MPFROM2SHORT(MIA_CHECKED, checked ? MIA_CHECKED : 0));
    }

    bool ready = false;  // every window and block was made
    HWND frame = 0;
    HWND client = 0;

private:
    USHORT guard_;
    SEL selectors_[CLIENT_BLOCKS] = {};
};

// A window standing where a dialog would: it owns the boxes and has children
// with the ids of the fields that Retry returns to.
class OwnerWindow {
public:
    explicit OwnerWindow(const std::vector<USHORT>& fieldIds) {
        hwnd = WinCreateWindow(HWND_DESKTOP, RECORDER_CLASS, "Owner", WS_VISIBLE, 0, 0, 200, 100, 0, HWND_TOP, 0,
                               nullptr, nullptr);
        for (USHORT id : fieldIds) {
            WinCreateWindow(hwnd, RECORDER_CLASS, "", WS_VISIBLE, 0, 0, 50, 20, hwnd, HWND_TOP, id, nullptr, nullptr);
        }
    }
    ~OwnerWindow() { WinDestroyWindow(hwnd); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND Field(USHORT id) const { return WinWindowFromID(hwnd, id); }
    HWND hwnd = 0;
};

}  // namespace programtest
