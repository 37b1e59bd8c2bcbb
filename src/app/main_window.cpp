// SPDX-License-Identifier: Apache-2.0
// The main window's procedure: every menu command, the guarded close, the
// help manager's questions and errors, and the stacks of ended workers.
#include "app/main_window.h"

#include "app/state/app_state.h"
#include "app/client_blocks.h"
#include "app/file_to_print.h"
#include "app/given_files.h"
#include "app/last_session.h"
#include "app/logo_dialogs.h"
#include "app/state/menu_items.h"
#include "app/print_status.h"
#include "config/config_blocks.h"
#include "config/config_file.h"
#include "config/reset_configuration.h"
#include "files/config_dialogs.h"
#include "files/select_file_dialog.h"
#include "lists/list_dialogs.h"
#include "print/lpr_command.h"
#include "print/print_options_dialog.h"
#include "print/print_workers.h"
#include "print/query_dialog.h"
#include "print/query_menu_item.h"
#include "print/several_files.h"
#include "print/query_request.h"
#include "resources/list_dialog_ids.h"
#include "resources/resource_ids.h"

namespace {

constexpr const char* CLOSE_QUESTION =
    "Current configuration not saved.  Do you wish to exit without saving? (No = Save and then exit)";
constexpr const char* HELP_TERMINATED = "Help Terminated Due to Error";
constexpr const char* HELP_ERROR_OCCURRED = "Help Error Occurred";
constexpr const char* HELP_ERROR_CAPTION = "Help Error";

// Every dialog of the main window: modal, owned by the client, which it gets
// as its creation parameter. What it ends with is not used.
void OpenDialog(HWND hwnd, PFNWP procedure, USHORT id) {
    WinDlgBox(HWND_DESKTOP, hwnd, procedure, 0, id, reinterpret_cast<PVOID>(static_cast<std::uintptr_t>(hwnd)));
}

void PostCommand(HWND hwnd, USHORT command) { WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(command), nullptr); }

void Save(HWND hwnd) {
    const FileSpec* current = FetchConfigSaveSpec();
    // A name the Save dialog refused, left stored when it was cancelled, is no name.
    if (current->szDirectory[0] != '\0' && !IsConfigFileNameRefused(current->szFileName)) {
        SaveConfiguration(hwnd, 1);
    } else {
        PostCommand(hwnd, IDM_SAVEAS);
    }
}

void Print(HWND hwnd) {
    const FileSpec* file = FetchPrintFileSpec();
    // The worker prints the given files that wait, if any.
    if (GivenFilesWaiting()) {
        StartPrintWorker(PrintWorker::FilePrint);
        return;
    }
    DropWaitingFiles();  // the file to print is another now
    if (IsFileNameMissing(file->szFileName)) {
        PostCommand(hwnd, IDM_SELECTFILE);  // the user picks a file first
    } else {
        StartPrintWorker(PrintWorker::FilePrint);
    }
}

void Command(HWND hwnd, USHORT command) {
    switch (command) {
        case IDM_HELPFORHELP:
            if (AppState.hwndHelpInstance) WinSendMsg(AppState.hwndHelpInstance, HM_DISPLAY_HELP, nullptr, nullptr);
            break;
        case IDM_ABOUT:
            OpenDialog(hwnd, QELABOUTMSGPROC, IDD_ABOUT);
            break;
        case IDM_NEW: {
            SHORT all[RESET_GROUPS];
            for (SHORT& group : all) group = 1;
            ResetConfiguration(AppState.hwndClient, all);
            break;
        }
        case IDM_SAVE:
            Save(hwnd);
            break;
        case IDM_OPEN:
            OpenDialog(hwnd, CFGOPENMSGPROC, IDD_CONFIG_OPEN);
            break;
        case IDM_SAVEAS:
            OpenDialog(hwnd, CFGSAVEMSGPROC, IDD_CONFIG_SAVE);
            break;
        case IDM_SELECTFILE:
            OpenDialog(hwnd, FSELECTMSGPROC, IDD_SELECT_FILE);
            break;
        case IDM_PRINT:
            Print(hwnd);
            break;
        case IDM_QUERYPRINTER:
            StartQuery();
            break;
        case IDM_SELECTPRINTER:
            OpenDialog(hwnd, SELPRTERMSGPROC, IDD_SELECTPRINTER);
            break;
        case IDM_ADDPRINTER:
            OpenDialog(hwnd, PRTERADDMSGPROC, IDD_ADDPRINTER);
            break;
        case IDM_DELETEPRINTER:
            OpenDialog(hwnd, PRTERDELMSGPROC, IDD_DELETEPRINTER);
            break;
        case IDM_CHANGEPRINTER:
            OpenDialog(hwnd, PRTCHANGMSGPROC, IDD_CHANGEPRINTER);
            break;
        case IDM_SELECTSERVER:
            OpenDialog(hwnd, SELSERVMSGPROC, IDD_SELECTSERVER);
            break;
        case IDM_ADDSERVER:
            OpenDialog(hwnd, ADDSERVMSGPROC, IDD_ADDSERVER);
            break;
        case IDM_DELETESERVER:
            OpenDialog(hwnd, DELSERVMSGPROC, IDD_DELETESERVER);
            break;
        case IDM_CHANGESERVER:
            OpenDialog(hwnd, CHNGSERVMSGPROC, IDD_CHANGESERVER);
            break;
        case IDM_PRINTOPTIONS:
            OpenDialog(hwnd, PRTOPTIONSMSGPROC, IDD_PRINTOPTIONS);
            break;
        case IDM_EXIT:
            WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
            break;
        case IDM_NOLPRMESSAGES:
        case IDM_UNIXFORMAT:
            // An option, not a change of the configuration.
            ToggleMenuCheck(AppState.hwndFrame, command);
            break;
        default:
            break;
    }
    // A dialog or New may have changed the selections that the query needs.
    UpdateQueryMenuItem();
}

MRESULT Close(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    if (AppState.ConfigModified != 0) {
        // Enter answers Cancel: a key pressed without reading loses nothing.
        USHORT answer = WinMessageBox(HWND_DESKTOP, hwnd, CLOSE_QUESTION, AppState.szClassName, 0,
                                      MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON3);
        if (answer == MBID_CANCEL) return nullptr;
        if (answer == MBID_NO) {
            // The save closes the window when it succeeds.
            PostCommand(hwnd, IDM_SAVE);
            AppState.ConfigModified = 3;
            return nullptr;
        }
    }
    FreeClientBlocks(hwnd);
    return WinDefWindowProc(hwnd, WM_CLOSE, mp1, mp2);
}

void HelpError(MPARAM mp1) {
    if (AppState.hwndHelpInstance && LONGFROMMP(mp1) == HMERR_NO_MEMORY) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, HELP_TERMINATED, HELP_ERROR_CAPTION, 1, MB_OK | MB_MOVEABLE);
        WinDestroyHelpInstance(AppState.hwndHelpInstance);
        AppState.hwndHelpInstance = 0;  // help stays off for the rest of the run
    } else {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, HELP_ERROR_OCCURRED, HELP_ERROR_CAPTION, 1, MB_OK | MB_MOVEABLE);
    }
}

}  // namespace

MRESULT WNDPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_CREATE:
            // Without its blocks the window cannot work: its creation is refused.
            if (!AllocateClientBlocks(hwnd)) {
                FreeClientBlocks(hwnd);
                return MRFROMLONG(TRUE);
            }
            return nullptr;
        case WM_SIZE:
            return nullptr;
        case WM_COMMAND:
            Command(hwnd, SHORT1FROMMP(mp1));
            RememberLastSession(SHORT1FROMMP(mp1));
            // A command or the dialog it ran may have changed what the client shows.
            if (WinIsWindow(AppState.hab, hwnd)) WinInvalidateRect(hwnd, nullptr, FALSE);
            return nullptr;
        case WM_PAINT:
            PaintPrintStatus(hwnd);
            return nullptr;
        case WM_CLOSE:
            return Close(hwnd, mp1, mp2);
        case HM_ERROR:
            HelpError(mp1);
            return nullptr;
        case HM_QUERY_KEYS_HELP:
            return MRFROMSHORT(KEYS_HELP_PANEL);
        case DM_DROPFILE: {
            const auto* dropped = static_cast<const DROPFILES*>(PVOIDFROMMP(mp2));
            if (dropped && dropped->cFiles > 1) {
                TakeGivenFiles(hwnd, dropped->cFiles, dropped->apszFiles);
            } else {
                SetFileToPrint(hwnd, static_cast<PCSZ>(PVOIDFROMMP(mp1)));
            }
            // The client shows the file to print.
            WinInvalidateRect(hwnd, nullptr, FALSE);
            RememberLastSession(0);
            return nullptr;
        }
        case WM_COPYPRINTCHOICES:
            return CopyPrintChoices(mp1);
        case WM_USER:
            // An ended worker hands back the stack segment it ran on.
            DosFreeSeg(SHORT1FROMMP(mp1));
            return nullptr;
        case WM_QUERY_ANSWER:
            ShowQueryOutput(static_cast<const QueryAnswer*>(PVOIDFROMMP(mp1)));
            return nullptr;
        case WM_QUERY_WORKER_ENDED:
            StartPendingJobRemoval();
            UpdateQueryMenuItem();
            return nullptr;
        default:
            return WinDefWindowProc(hwnd, message, mp1, mp2);
    }
}
