// SPDX-License-Identifier: Apache-2.0
// The dialog manager's inner parts, shared by dialogs from templates and by
// message boxes: the dialog frame, a dialog's own state, the modal loop.
#pragma once

#include "pm/core.h"

#include <memory>
#include <string>
#include <vector>

namespace pm {

// The window class of dialog frames: dialog border, title bar, system menu
// box. Its window style carries FS_DLGBORDER, which tells the drivers that
// the window is a dialog.
inline constexpr const char* kDialogFrameClass = "#DialogFrame";

// The frame's edges in pixels for the FCF_* flags of a dialog.
struct DialogFrameMetrics {
    LONG border = 0;    // on every side
    LONG titleBar = 0;  // above the client area, inside the border
};
DialogFrameMetrics DialogFrameMetricsFor(ULONG frameFlags);

// One modal run of a dialog; it outlives the window so that the loop can
// read the result after the dialog is gone. Fields under LayerMutex().
struct ModalRun {
    bool ended = false;                 // dismissed or destroyed
    ULONG result = 0;                   // the dismiss value
    bool looping = false;               // a modal loop waits for the end
    std::weak_ptr<MessageQueue> queue;  // the loop's queue, to wake it
    HWND heldOwner = 0;                 // top-level window kept disabled while modal
};

// A move of the dialog by its title bar or by the system menu's Move.
// Touched only on the dialog's own thread, by its frame procedure.
struct DialogMove {
    bool dragging = false;    // the title bar holds the pointer
    bool byKeyboard = false;  // Move runs: the arrow keys move the dialog
    POINTL press{};           // screen point of the press
    POINTL offset{};          // of the keyboard's steps
    SWP atStart{};
    HWND focusBefore = 0;
};

// A dialog frame's state (also a message box's). Fields under LayerMutex(),
// but for `move`.
struct DialogState : ControlState {
    ~DialogState() override;
    ULONG frameFlags = 0;
    std::vector<HWND> items;  // the controls in template order: the tab order
    std::shared_ptr<ModalRun> run = std::make_shared<ModalRun>();
    DialogMove move;
};

// Keys while the system menu's Move runs: true when the key was the move's.
bool DialogMoveKey(HWND dialog, USHORT flags, USHORT virtualKey);
// True while Move runs and the dialog holds the focus for it.
bool DialogMovingByKeyboard(HWND dialog);

// The dialog state of a window, or null for a window that is not a dialog.
DialogState* DialogStateLocked(Window* w);

// A control that Tab can move the focus to: a shown, enabled tab stop.
bool TakesTabLocked(const Window* control);

// The dialog manager gives a control the focus (when the dialog opens, on
// Tab, Shift+Tab or a mnemonic): an entry field then has its whole text
// selected, so that typing replaces it. Not under the layer's lock.
void FocusDialogItem(HWND control);

// A control of the dialog, placed in pixels relative to the dialog's client
// area (origin at its lower left).
struct DialogItem {
    std::string windowClass;
    USHORT id = 0;
    std::string text;
    ULONG style = 0;
    LONG x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogLayout {
    std::string title;
    ULONG frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    USHORT id = 0;
    LONG x = 0, y = 0;  // the frame's position, relative to the parent
    LONG clientCx = 0, clientCy = 0;
    std::vector<DialogItem> items;
    // The item that the focus starts on, unless WM_INITDLG sets it; 0: the
    // first enabled tab stop.
    USHORT initialFocusId = 0;
};

// Creates the dialog hidden, with its controls, and `proc` as its procedure.
// When `modal`, the owner's top-level window is disabled from before
// WM_INITDLG until the dialog ends. Sends WM_INITDLG and, unless the dialog
// ended during it, shows it and gives the focus to the layout's initial
// item, else the first enabled tab stop (unless WM_INITDLG answered TRUE),
// as the dialog manager gives it (FocusDialogItem). 0 when a window cannot
// be made; else the dialog, which may already have ended (see `run`).
HWND OpenDialog(HWND parent, HWND owner, PFNWP proc, const DialogLayout& layout, PVOID createParams, bool modal,
                std::shared_ptr<ModalRun>& run);

// Runs the calling thread's messages until the dialog is dismissed or
// destroyed; gives the dismiss value.
ULONG RunModalLoop(HWND dialog, const std::shared_ptr<ModalRun>& run);

// The dialog's owner takes no input while a modal window runs over it.
HWND HoldOwnerDisabled(HWND owner);
void ReleaseOwner(HWND heldTopLevel);

void RegisterDialogFrameClassLocked();
void RegisterMessageBoxClassesLocked();

}  // namespace pm
