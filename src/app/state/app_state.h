// SPDX-License-Identifier: Apache-2.0
// The process-wide record through which every window and thread of the program
// finds the main window, the help instance, the workers and the two flags.
#pragma once

#include "pm/pm.h"

#include <atomic>

struct APPSTATE {
    SEL selSelectPrintStack;
    HWND hwndQueryDialog;
    HAB hab;
    HWND hwndClient;
    ULONG pSelectPrintStack;
    // Written by the Select-file dialog, read by its print worker.
    std::atomic<HWND> hwndFileDialog;
    ULONG pPrintStack;
    SEL selQueryStack;
    CHAR szQueryClass[30];
    // 0: nothing unsaved; 1: a table changed; 3: save, then close the window.
    SHORT ConfigModified;
    // 1 while a print command runs on a worker thread; the main thread reads it.
    std::atomic<SHORT> PrintBusy;
    HWND hwndHelpInstance;
    PFNWP pfnEntryFieldProc;
    SEL selPrintStack;
    HMQ hmq;
    SWCNTRL swctl;
    CHAR szSelectPrintClass[30];
    HWND hwndFrame;
    CHAR szPrintClass[30];
    // The workers write their object windows; the main thread tests them.
    std::atomic<HWND> hwndPrintObject;
    std::atomic<HWND> hwndSelectPrintObject;
    HELPINIT helpInit;
    ULONG pQueryStack;
    HSWITCH hSwitch;
    CHAR szClassName[20];
    std::atomic<HWND> hwndQueryObject;
};

// Statically allocated, so it starts zero-filled and lives as long as the process.
extern APPSTATE AppState;
