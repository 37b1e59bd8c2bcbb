// SPDX-License-Identifier: Apache-2.0
// Browsing the file system from the file dialogs. Every fill lists the
// process's current drive and directory afresh; opening a directory or a
// drive changes them for the whole process, and nothing puts them back.
#include "files/browse_lists.h"

#include "app/state/app_state.h"
#include "files/cut_names.h"
#include "kernel/dos.h"
#include "resources/resource_ids.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Read-only, hidden, system and directory entries besides normal files.
constexpr USHORT DIRECTORY_SEARCH_ATTRIBUTES = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
// The same without directories.
constexpr USHORT FILE_SEARCH_ATTRIBUTES = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM;

constexpr int DRIVE_LETTERS = 26;
constexpr int DRIVE_ERROR_LENGTH = 100;
constexpr CHAR DIRECTORY_ERROR[] = "The directory cannot be listed, returning to the previous directory.";
// A directory name is read back whole: the list shows names of up to 255
// characters, and opening a cut one would enter some other directory.
constexpr int DIRECTORY_ITEM_SIZE = 256;
// A picked file name is read back with this limit, so at most 79 characters
// reach the file-name field.
constexpr int FILE_ITEM_SIZE = PICKED_NAME_LENGTH + 1;

// "[C:]": "[" first, ":" third and "]" fourth; the letter second.
bool IsDriveEntry(const CHAR* text) { return text[0] == '[' && text[1] != '\0' && text[2] == ':' && text[3] == ']'; }

int DriveCount() {
    USHORT drive = 0;
    ULONG driveMap = 0;
    DosQCurDisk(&drive, &driveMap);
    int count = 0;
    for (int i = 0; i < DRIVE_LETTERS; ++i) count += (driveMap >> i) & 1;
    return count;
}

// A directory may be named like a drive entry ("[D:]"); only the entries that
// the fill appended after the directories, one per drive, are drives.
bool IsDriveItem(HWND dialog, SHORT item, const CHAR* text) {
    if (!IsDriveEntry(text)) return false;
    auto count = static_cast<SHORT>(
        SHORT1FROMMR(WinSendDlgItemMsg(dialog, IDL_DIRECTORIES, LM_QUERYITEMCOUNT, nullptr, nullptr)));
    return item >= count - DriveCount();
}

void InsertItem(HWND dialog, USHORT listId, SHORT where, PCSZ text) {
    WinSendDlgItemMsg(dialog, listId, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(where)), MPFROMP(text));
}

SHORT SelectedItem(HWND dialog, USHORT listId) {
    return static_cast<SHORT>(SHORT1FROMMR(
        WinSendDlgItemMsg(dialog, listId, LM_QUERYSELECTION, MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), nullptr)));
}

void ItemText(HWND dialog, USHORT listId, SHORT item, CHAR* text, SHORT size) {
    text[0] = '\0';
    WinSendDlgItemMsg(dialog, listId, LM_QUERYITEMTEXT,
                      MPFROM2SHORT(static_cast<USHORT>(item), static_cast<USHORT>(size)), MPFROMP(text));
}

void RefillDirectoryList(HWND dialog) { FillDirectoryList(dialog, IDL_DIRECTORIES, IDE_CURRENT_DIRECTORY); }

// A drive that cannot be selected is left at once; one whose directory cannot
// be searched is reported, then left.
void OpenDrive(HWND dialog, CHAR letter) {
    USHORT previousDrive = 0;
    ULONG driveMap = 0;
    DosQCurDisk(&previousDrive, &driveMap);
    if (DosSelectDisk(static_cast<USHORT>(letter - 64)) != NO_ERROR) DosSelectDisk(previousDrive);
    if (FillDirectoryList(dialog, IDL_DIRECTORIES, IDE_CURRENT_DIRECTORY) == -1) {
        CHAR message[DRIVE_ERROR_LENGTH];
        WinLoadString(AppState.hab, 0, IDS_DRIVEERROR, sizeof message, message);
        WinMessageBox(HWND_DESKTOP, dialog, message, AppState.szClassName, 0, MB_OK | MB_ICONASTERISK);
        DosSelectDisk(previousDrive);
        RefillDirectoryList(dialog);
    }
}

// A directory that cannot be entered leaves the lists as they were; one that
// is entered but cannot be listed (no read permission) is reported, then left.
void OpenDirectory(HWND dialog, PCSZ name) {
    CHAR previous[CURRENT_DIRECTORY_TEXT_LENGTH + 1];
    QueryCurrentDirectoryText(previous);
    if (DosChDir(name, 0) != NO_ERROR) {
        RefillDirectoryList(dialog);
        return;
    }
    if (FillDirectoryList(dialog, IDL_DIRECTORIES, IDE_CURRENT_DIRECTORY) == -1) {
        WinMessageBox(HWND_DESKTOP, dialog, DIRECTORY_ERROR, AppState.szClassName, 0, MB_OK | MB_ICONASTERISK);
        DosChDir(previous, 0);
        RefillDirectoryList(dialog);
    }
}

// A current directory removed since it was entered gives way to the nearest
// folder above it that is still there, on the same drive.
void LeaveVanishedDirectory() {
    CHAR path[CURRENT_DIRECTORY_TEXT_LENGTH + 1];
    QueryCurrentDirectoryText(path);
    std::string mountPoint = DriveMountPoint(0);
    USHORT attributes = 0;
    APIRET found = DosQFileMode(path, &attributes, 0);
    while ((found == ERROR_FILE_NOT_FOUND || found == ERROR_PATH_NOT_FOUND) && std::strlen(path) > mountPoint.size()) {
        CHAR* separator = std::strrchr(path, '/');
        if (separator == nullptr) return;
        // The root of the drive keeps its separator.
        separator[separator - path < static_cast<std::ptrdiff_t>(mountPoint.size()) ? 1 : 0] = '\0';
        if (DosChDir(path, 0) == NO_ERROR) return;
        found = DosQFileMode(path, &attributes, 0);
    }
}

// Enter (or a double click) in the directory list opens its entry, and the
// answer TRUE keeps the key in the list: it does not go on to the dialog's
// default button, not even with nothing selected.
MRESULT DirectoryListNotification(HWND dialog, USHORT code, PCSZ pattern) {
    if (code != LN_ENTER) return nullptr;
    SHORT item = SelectedItem(dialog, IDL_DIRECTORIES);
    if (item == LIT_NONE) return MRFROMLONG(TRUE);
    CHAR text[DIRECTORY_ITEM_SIZE];
    ItemText(dialog, IDL_DIRECTORIES, item, text, sizeof text);
    if (IsDriveItem(dialog, item, text)) {
        OpenDrive(dialog, text[1]);
    } else {
        OpenDirectory(dialog, text);
    }
    FillFileList(dialog, pattern, IDL_FILES);
    return MRFROMLONG(TRUE);
}

MRESULT FileListNotification(HWND dialog, USHORT code) {
    if (code != LN_SELECT) return nullptr;
    SHORT item = SelectedItem(dialog, IDL_FILES);
    if (item == LIT_NONE) return nullptr;
    CHAR name[FILE_ITEM_SIZE];
    ItemText(dialog, IDL_FILES, item, name, sizeof name);
    WinSetDlgItemText(dialog, IDE_FILE_NAME, name);
    LONG wholeLength = static_cast<LONG>(LONGFROMMR(
        WinSendDlgItemMsg(dialog, IDL_FILES, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(static_cast<USHORT>(item)), nullptr)));
    NotePickedName(dialog, name, wholeLength > PICKED_NAME_LENGTH);
    return nullptr;
}

}  // namespace

void QueryCurrentDirectoryText(CHAR (&text)[CURRENT_DIRECTORY_TEXT_LENGTH + 1]) {
    CHAR directory[CURRENT_DIRECTORY_TEXT_LENGTH + 1] = "";
    USHORT size = sizeof directory;
    if (DosQCurDir(0, directory, &size) != NO_ERROR) directory[0] = '\0';
    std::string mountPoint = DriveMountPoint(0);
    const char* separator = !mountPoint.empty() && mountPoint.back() == '/' ? "" : "/";
    // Together they make one native path, which the kernel keeps shorter than the text.
    if (std::snprintf(text, sizeof text, "%s%s%s", mountPoint.c_str(), separator, directory) < 0) text[0] = '\0';
}

SHORT FillDirectoryList(HWND dialog, USHORT listId, USHORT directoryFieldId) {
    LeaveVanishedDirectory();
    WinSendDlgItemMsg(dialog, listId, LM_DELETEALL, nullptr, nullptr);
    USHORT handle = HDIR_SYSTEM;
    USHORT count = 1;
    FILEFINDBUF found;
    if (DosFindFirst("*.*", &handle, DIRECTORY_SEARCH_ATTRIBUTES, &found, sizeof found, &count, 0) != NO_ERROR) {
        return -1;
    }
    while (count != 0) {
        if ((found.attrFile & FILE_DIRECTORY) && std::strcmp(found.achName, ".") != 0) {
            InsertItem(dialog, listId, LIT_SORTASCENDING, found.achName);
        }
        if (DosFindNext(handle, &found, sizeof found, &count) != NO_ERROR) break;
    }

    USHORT drive = 0;
    ULONG driveMap = 0;
    DosQCurDisk(&drive, &driveMap);
    for (int i = 0; i < DRIVE_LETTERS; ++i) {
        if (!(driveMap & (ULONG{1} << i))) continue;
        CHAR entry[5];
        std::snprintf(entry, sizeof entry, "[%c:]", 'A' + i);
        InsertItem(dialog, listId, LIT_END, entry);
    }

    CHAR text[CURRENT_DIRECTORY_TEXT_LENGTH + 1];
    QueryCurrentDirectoryText(text);
    return static_cast<SHORT>(WinSetDlgItemText(dialog, directoryFieldId, text));
}

SHORT FillFileList(HWND dialog, PCSZ pattern, USHORT listId) {
    WinSendDlgItemMsg(dialog, listId, LM_DELETEALL, nullptr, nullptr);
    USHORT handle = HDIR_SYSTEM;
    USHORT count = 1;
    FILEFINDBUF found;
    // A pattern that matches nothing leaves the count at 0 and the list empty.
    DosFindFirst(pattern, &handle, FILE_SEARCH_ATTRIBUTES, &found, sizeof found, &count, 0);
    while (count != 0) {
        InsertItem(dialog, listId, LIT_SORTASCENDING, found.achName);
        if (DosFindNext(handle, &found, sizeof found, &count) != NO_ERROR) break;
    }
    return 1;
}

MRESULT HandleBrowseNotification(HWND dialog, MPARAM mp1, MPARAM mp2, PCSZ pattern) {
    USHORT id = SHORT1FROMMP(mp1);
    USHORT code = SHORT2FROMMP(mp1);
    switch (id) {
        case IDL_DIRECTORIES:
            return DirectoryListNotification(dialog, code, pattern);
        case IDL_FILES:
            return FileListNotification(dialog, code);
        case IDE_FILE_NAME:
        case IDE_CURRENT_DIRECTORY:
            if (code == EN_SETFOCUS || code == EN_KILLFOCUS) return nullptr;
            return WinDefDlgProc(dialog, WM_CONTROL, mp1, mp2);
        default:
            return nullptr;
    }
}
