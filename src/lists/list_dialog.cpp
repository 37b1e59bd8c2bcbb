// SPDX-License-Identifier: Apache-2.0
// The message handling of the printer and server dialogs: opening, picking a
// list item, the focus-loss check of the name field, the UNIX-format check
// box, and the four actions.
#include "lists/list_dialog.h"

#include "app/state/app_state.h"
#include "app/state/position_dialog.h"
#include "app/state/retry_cancel_box.h"
#include "resources/list_dialog_ids.h"
#include "resources/resource_ids.h"

#include <cstring>

namespace {

constexpr ULONG WM_RETURN_TO_NAME = WM_USER + 1;
constexpr LONG NAME_BUFFER = NAME_LENGTH + 1;
constexpr LONG DESCRIPTION_BUFFER = DESCRIPTION_LENGTH + 1;

// How one kind of dialog is built.
struct ListDialogKind {
    USHORT nameField;
    USHORT descriptionField;  // 0: none
    USHORT itemLength;        // the buffer a picked item is read into
};

ListDialogKind KindOf(const ListSide& side, ListAction action) {
    switch (action) {
        case ListAction::Select:
            return {IDE_SELECT_NAME, 0, 80};
        case ListAction::Add:
            return {IDE_ADD_NAME, IDE_ADD_DESCRIPTION, ENTRY_LENGTH + 1};
        case ListAction::Delete:
            return {IDE_DELETE_NAME, 0, side.deleteItemLength};
        case ListAction::Change:
            return {IDE_CHANGE_NAME, IDE_CHANGE_DESCRIPTION, ENTRY_LENGTH + 1};
    }
    return {};
}

bool HasUnixFormatBox(const ListSide& side, ListAction action) {
    return side.Servers != nullptr && action != ListAction::Delete;
}

SHORT QueryUnixFormatBox(HWND dialog) {
    return static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDC_UNIX_FORMAT, BM_QUERYCHECK, nullptr, nullptr)));
}

void SetUnixFormatBox(HWND dialog, SHORT checked) {
    WinSendDlgItemMsg(dialog, IDC_UNIX_FORMAT, BM_SETCHECK, MPFROMSHORT(static_cast<USHORT>(checked)), nullptr);
}

HWND MainMenu() { return WinWindowFromID(AppState.hwndFrame, FID_MENU); }

void LimitText(HWND dialog, USHORT field, USHORT limit) {
    WinSendDlgItemMsg(dialog, field, EM_SETTEXTLIMIT, MPFROMSHORT(limit), nullptr);
}

void LimitFields(HWND dialog, const ListDialogKind& kind) {
    LimitText(dialog, kind.nameField, NAME_LENGTH);
    if (kind.descriptionField) LimitText(dialog, kind.descriptionField, DESCRIPTION_LENGTH);
}

void Open(const ListSide& side, ListAction action, ListDialogState& state, HWND dialog) {
    const ListDialogKind kind = KindOf(side, action);
    switch (action) {
        case ListAction::Select:
            // Any name may be typed, so an empty list is no refusal.
            LimitFields(dialog, kind);
            InsertNameEntries(dialog, IDL_NAMES, side.Table());
            if (side.Servers) {
                MRESULT checked = WinSendMsg(MainMenu(), MM_QUERYITEMATTR, MPFROM2SHORT(IDM_UNIXFORMAT, TRUE),
                                             MPFROMSHORT(MIA_CHECKED));
                ServerBlock* servers = side.Servers();
                servers->SelectUnixFormat = SHORT1FROMMR(checked) == MIA_CHECKED ? 1 : 0;
                SetUnixFormatBox(dialog, servers->SelectUnixFormat);
            }
            return;
        case ListAction::Add:
            state.FirstFreeSlot =
                FillNameList(dialog, IDL_NAMES, side.Table(), side.listFull, REFUSE_FULL_TABLE).firstFreeSlot;
            if (state.FirstFreeSlot == NO_SLOT) return;  // already ended
            LimitFields(dialog, kind);
            return;
        case ListAction::Delete:
            state.LastUsedSlot =
                FillNameList(dialog, IDL_NAMES, side.Table(), side.noneToDelete, REFUSE_EMPTY_TABLE).lastUsedSlot;
            if (state.LastUsedSlot == NO_SLOT) return;
            LimitFields(dialog, kind);
            return;
        case ListAction::Change:
            state.PickedSlot = NO_SLOT;
            if (FillNameList(dialog, IDL_NAMES, side.Table(), side.noneToChange, REFUSE_EMPTY_TABLE).lastUsedSlot ==
                NO_SLOT) {
                return;
            }
            LimitFields(dialog, kind);
            return;
    }
}

// The picked item's name goes into the name field and the rest, after the
// first blank, into the description field. An item without a blank (only a
// hand-written configuration file has one) is all name, with no description.
void Pick(const ListSide& side, ListAction action, ListDialogState& state, HWND dialog) {
    const ListDialogKind kind = KindOf(side, action);
    auto index =
        static_cast<SHORT>(SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDL_NAMES, LM_QUERYSELECTION, nullptr, nullptr)));
    if (index < 0) return;
    CHAR item[ENTRY_LENGTH + 1] = "";
    WinSendDlgItemMsg(dialog, IDL_NAMES, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), kind.itemLength),
                      MPFROMP(item));

    if (action == ListAction::Change || HasUnixFormatBox(side, action)) {
        SHORT slot = FindListedEntry(side.Table(), item);
        if (slot != NO_SLOT) {
            if (HasUnixFormatBox(side, action)) SetUnixFormatBox(dialog, side.Servers()->ServerUnixFlags[slot]);
            if (action == ListAction::Change) state.PickedSlot = slot;
        }
    }

    CHAR* blank = std::strchr(item, ' ');
    if (blank) *blank = '\0';
    WinSetDlgItemText(dialog, kind.nameField, item);
    if (kind.descriptionField) WinSetDlgItemText(dialog, kind.descriptionField, blank ? blank + 1 : "");
}

// A name that came into the field without being typed (from the list, or a
// table loaded from a file) may hold what the field would not take typed:
// the dialog beeps and takes the focus back. The text stays as it is. White
// space passes, though it cannot be typed.
void CheckName(ListDialogState& state, HWND dialog, USHORT nameField, MPARAM mp1) {
    CHAR name[NAME_BUFFER] = "";
    WinQueryDlgItemText(dialog, nameField, NAME_BUFFER, name);
    const SHORT kind = NameKindOf(WinWindowFromID(dialog, nameField));
    if (name[0] != '\0' && state.NameCheckEnabled && !IsNameText(name, kind)) {
        WinPostMsg(dialog, WM_RETURN_TO_NAME, mp1, nullptr);
    }
}

// Reads the name field; false, after asking for a name, when it is empty.
bool ReadName(HWND dialog, const ListSide& side, USHORT nameField, CHAR* name) {
    WinQueryDlgItemText(dialog, nameField, NAME_BUFFER, name);
    if (name[0] != '\0') return true;
    AskRetryOrCancel(dialog, side.nameRequired, nameField);
    return false;
}

void Select(const ListSide& side, HWND dialog) {
    ServerBlock* servers = side.Servers ? side.Servers() : nullptr;
    if (servers) servers->SelectUnixFormat = QueryUnixFormatBox(dialog);
    // The selection is written even when it is empty; the name is looked up nowhere.
    if (!ReadName(dialog, side, IDE_SELECT_NAME, side.Selected())) return;
    if (servers) {
        WinSendMsg(MainMenu(), MM_SETITEMATTR, MPFROM2SHORT(IDM_UNIXFORMAT, TRUE),
                   MPFROM2SHORT(MIA_CHECKED, servers->SelectUnixFormat == 1 ? MIA_CHECKED : 0));
    }
    WinDismissDlg(dialog, 1);
}

void Add(const ListSide& side, const ListDialogState& state, HWND dialog) {
    NameEntryBlock* entry = side.AddEntry();
    if (!ReadName(dialog, side, IDE_ADD_NAME, entry->szName)) return;
    WinQueryDlgItemText(dialog, IDE_ADD_DESCRIPTION, DESCRIPTION_BUFFER, entry->szDescription);
    if (!AddNameEntry(dialog, IDE_ADD_NAME, state.FirstFreeSlot, side.Table(), entry->szName, entry->szDescription,
                      side.duplication)) {
        return;  // the refusal has been shown and answered
    }
    if (side.Servers) side.Servers()->ServerUnixFlags[state.FirstFreeSlot] = QueryUnixFormatBox(dialog);
    WinDismissDlg(dialog, 1);
}

void Delete(const ListSide& side, const ListDialogState& state, HWND dialog) {
    NameBlock* name = side.DeleteName();
    if (!ReadName(dialog, side, IDE_DELETE_NAME, name->szName)) return;
    // The entry of the last used slot moves into the freed slot, and a
    // server's flag goes with it.
    SHORT freed = FindNameEntry(side.Table(), name->szName);
    if (!DeleteNameEntry(dialog, IDE_DELETE_NAME, state.LastUsedSlot, side.Table(), name->szName, side.notFound))
        return;
    if (side.Servers) {
        // The flags lie at an odd offset of the packed block: reached through
        // the block, never through a SHORT pointer, which would be misaligned.
        ServerBlock* servers = side.Servers();
        if (freed != state.LastUsedSlot) servers->ServerUnixFlags[freed] = servers->ServerUnixFlags[state.LastUsedSlot];
        servers->ServerUnixFlags[state.LastUsedSlot] = 0;
    }
    WinDismissDlg(dialog, 1);
}

void Change(const ListSide& side, const ListDialogState& state, HWND dialog) {
    NameEntryBlock* entry = side.ChangeEntry();
    if (!ReadName(dialog, side, IDE_CHANGE_NAME, entry->szName)) return;
    WinQueryDlgItemText(dialog, IDE_CHANGE_DESCRIPTION, DESCRIPTION_BUFFER, entry->szDescription);
    // A picked entry is rewritten as it stands, renamed perhaps; without a
    // pick the typed name finds the entry.
    SHORT slot = ChangeNameEntry(dialog, IDE_CHANGE_NAME, state.PickedSlot, side.Table(), entry->szName,
                                 entry->szDescription, side.notFound);
    if (slot == NO_SLOT) return;
    if (side.Servers) side.Servers()->ServerUnixFlags[slot] = QueryUnixFormatBox(dialog);
    WinDismissDlg(dialog, 1);
}

void Act(const ListSide& side, ListAction action, const ListDialogState& state, HWND dialog) {
    switch (action) {
        case ListAction::Select:
            Select(side, dialog);
            return;
        case ListAction::Add:
            Add(side, state, dialog);
            return;
        case ListAction::Delete:
            Delete(side, state, dialog);
            return;
        case ListAction::Change:
            Change(side, state, dialog);
            return;
    }
}

MRESULT Control(const ListSide& side, ListAction action, ListDialogState& state, HWND dialog, MPARAM mp1, MPARAM mp2) {
    const ListDialogKind kind = KindOf(side, action);
    const USHORT id = SHORT1FROMMP(mp1);
    const USHORT code = SHORT2FROMMP(mp1);
    if (id == IDL_NAMES) {
        // A double click only selects.
        if (code == LN_SELECT) Pick(side, action, state, dialog);
        return nullptr;
    }
    if (id == kind.nameField) {
        if (code == EN_KILLFOCUS) {
            CheckName(state, dialog, kind.nameField, mp1);
            return nullptr;
        }
        if (code == EN_SETFOCUS) return nullptr;
        return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
    }
    if (kind.descriptionField && id == kind.descriptionField) {
        if (code == EN_SETFOCUS || code == EN_KILLFOCUS) return nullptr;
        return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
    }
    if (id == IDC_UNIX_FORMAT && HasUnixFormatBox(side, action)) {
        // A plain check box: every notification flips it, and nothing else does.
        SetUnixFormatBox(dialog, QueryUnixFormatBox(dialog) == 0 ? 1 : 0);
    }
    return nullptr;
}

}  // namespace

SHORT NameKindOf(HWND nameField) {
    const USHORT dialogId = WinQueryWindowUShort(WinQueryWindow(nameField, QW_OWNER), QWS_ID);
    if (dialogId >= IDD_SELECTPRINTER && dialogId <= IDD_CHANGEPRINTER) return PRINTER_NAME;
    if (dialogId >= IDD_SELECTSERVER && dialogId <= IDD_CHANGESERVER) return SERVER_NAME;
    return LETTERS_AND_DIGITS;
}

MRESULT ListDialogMessage(const ListSide& side, ListAction action, ListDialogState& state, HWND dialog, ULONG message,
                          MPARAM mp1, MPARAM mp2) {
    switch (message) {
        case WM_INITDLG:
            PositionDialog(dialog, HWNDFROMMP(mp2));
            Open(side, action, state, dialog);
            return nullptr;
        case WM_CONTROL:
            return Control(side, action, state, dialog, mp1, mp2);
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case IDB_ACTION:
                    Act(side, action, state, dialog);
                    break;
                case DID_CANCEL:
                    WinDismissDlg(dialog, 0);
                    break;
                default:
                    break;
            }
            return nullptr;
        case WM_CLOSE:
            WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), nullptr);
            return nullptr;
        case WM_RETURN_TO_NAME:
            // A message box over the dialog (it holds the dialog disabled)
            // took the focus: it keeps the keyboard until it is answered.
            if (!WinIsWindowEnabled(dialog)) return MRFROMLONG(TRUE);
            WinAlarm(HWND_DESKTOP, WA_ERROR);
            state.NameCheckEnabled = FALSE;
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, SHORT1FROMMP(mp1)));
            state.NameCheckEnabled = TRUE;
            return MRFROMLONG(TRUE);
        default:
            return WinDefDlgProc(dialog, message, mp1, mp2);
    }
}
