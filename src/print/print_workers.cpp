// SPDX-License-Identifier: Apache-2.0
// Print workers: a thread on a stack segment of the main thread's, with its
// own anchor block, queue and object window. The stack goes back to the main
// window as the thread's very last act, inside the critical section, so it is
// freed only once nothing runs on it.
#include "print/print_workers.h"

#include "app/state/app_state.h"
#include "app/state/menu_items.h"
#include "print/lpr_command.h"
#include "print/print_outcome.h"
#include "print/query_menu_item.h"
#include "print/query_request.h"
#include "print/several_files.h"
#include "resources/resource_ids.h"

#include <atomic>
#include <cstring>

namespace {

constexpr ULONG WM_START_WORK = WM_USER + 2;
constexpr USHORT STACK_SIZE = 4096;

struct WorkerKind {
    const char* className;
    CHAR* classBuffer;
    PFNWP procedure;
    std::atomic<HWND>* objectWindow;
    SEL* stackSelector;
    ULONG* stackAddress;
    USHORT menuItem;
    PFNTHREAD body;
    // Posted to the main window once the object window is gone, for it to work
    // out the menu item; without one the item is simply enabled again before that.
    ULONG endedMessage;
    // Set from the start until the worker has its object window: a second start
    // in between is refused, though the window does not exist yet.
    std::atomic<bool> starting{false};
};

WorkerKind& Kind(PrintWorker kind) {
    static WorkerKind kinds[] = {
        {"FPRINT", AppState.szPrintClass, FPRINTOBJWNDPROC, &AppState.hwndPrintObject, &AppState.selPrintStack,
         &AppState.pPrintStack, IDM_PRINT, PrintThread, 0},
        {"FSELECTDID_PRINT", AppState.szSelectPrintClass, FSELECTDID_PRINTOBJWNDPROC, &AppState.hwndSelectPrintObject,
         &AppState.selSelectPrintStack, &AppState.pSelectPrintStack, IDM_PRINT, SelectPrintThread, 0},
        {"FQUERYREMOTEPRINTER", AppState.szQueryClass, FQUERYREMOTEPRINTEROBJWNDPROC, &AppState.hwndQueryObject,
         &AppState.selQueryStack, &AppState.pQueryStack, IDM_QUERYPRINTER, QueryThread, WM_QUERY_WORKER_ENDED},
    };
    return kinds[static_cast<int>(kind)];
}

void RunWorker(WorkerKind& kind) {
    // The selector of the stack this thread runs on; a later worker of the
    // same kind puts its own into the field.
    SEL ownStack = *kind.stackSelector;

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    std::strcpy(kind.classBuffer, kind.className);
    WinRegisterClass(AppState.hab, kind.classBuffer, kind.procedure, 0, 0);
    HWND object =
        WinCreateWindow(HWND_OBJECT, kind.classBuffer, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    *kind.objectWindow = object;
    kind.starting = false;

    // Without its object window nothing would ever end the loop.
    if (object) {
        EnableMenuItem(AppState.hwndFrame, kind.menuItem, FALSE);
        QMSG qmsg;
        while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
        if (!kind.endedMessage) EnableMenuItem(AppState.hwndFrame, kind.menuItem, TRUE);
        WinDestroyWindow(object);
        // The blocks are the main thread's to read: it may be freeing them just now.
        if (kind.endedMessage) WinPostMsg(AppState.hwndClient, kind.endedMessage, nullptr, nullptr);
    }
    WinDestroyMsgQueue(hmq);

    DosEnterCritSec();
    WinPostMsg(AppState.hwndFrame, WM_USER, MPFROMSHORT(ownStack), nullptr);
    WinTerminate(hab);
    EndThread();
}

// What each object window does with its first message, then it ends the loop.
MRESULT WorkerWindow(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2, HWND self, void (*work)(HWND)) {
    switch (message) {
        case WM_CREATE:
            WinPostMsg(hwnd, WM_START_WORK, nullptr, nullptr);
            return nullptr;
        case WM_START_WORK:
            work(hwnd);
            WinPostMsg(self ? self : hwnd, WM_QUIT, nullptr, nullptr);
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, message, mp1, mp2);
    }
}

}  // namespace

BOOL IsPrintWorkerAlive(PrintWorker which) {
    WorkerKind& kind = Kind(which);
    return kind.starting || WinIsWindow(AppState.hab, *kind.objectWindow);
}

void StartPrintWorker(PrintWorker which) {
    WorkerKind& kind = Kind(which);
    if (IsPrintWorkerAlive(which)) return;
    if (DosAllocSeg(STACK_SIZE, kind.stackSelector, 0) != NO_ERROR) return;
    *kind.stackAddress = MAKEFARADDR(*kind.stackSelector, 0);
    kind.starting = true;
    if (BeginThread(kind.body, *kind.stackAddress, STACK_SIZE) < 0) {
        kind.starting = false;
        DosFreeSeg(*kind.stackSelector);
    }
}

void PrintThread() { RunWorker(Kind(PrintWorker::FilePrint)); }
void SelectPrintThread() { RunWorker(Kind(PrintWorker::SelectPrint)); }
void QueryThread() { RunWorker(Kind(PrintWorker::QueryPrinter)); }

MRESULT FPRINTOBJWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    return WorkerWindow(hwnd, message, mp1, mp2, AppState.hwndPrintObject, [](HWND self) {
        if (!PrintWaitingFiles()) NotePrintOutcome(PrintWorker::FilePrint, RunLprCommand(self, 1));
        // A file dialog opened during the print started with Print disabled.
        if (HWND dialog = AppState.hwndFileDialog) WinEnableWindow(WinWindowFromID(dialog, IDB_PRINT), TRUE);
    });
}

MRESULT FSELECTDID_PRINTOBJWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    return WorkerWindow(hwnd, message, mp1, mp2, AppState.hwndSelectPrintObject, [](HWND) {
        NotePrintOutcome(PrintWorker::SelectPrint, RunLprCommand(AppState.hwndFileDialog, 0));
    });
}

MRESULT FQUERYREMOTEPRINTEROBJWNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    return WorkerWindow(hwnd, message, mp1, mp2, AppState.hwndQueryObject, [](HWND) { QueryRemotePrinter(); });
}
