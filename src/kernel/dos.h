// SPDX-License-Identifier: Apache-2.0
// Kernel calls: segments, threads, the critical section, drives and current
// directories, directory search and the command processor.
#pragma once

#include "kernel/basetypes.h"

#include <cstdio>
#include <string>
#include <vector>

// Error codes.
inline constexpr APIRET NO_ERROR = 0;
inline constexpr APIRET ERROR_FILE_NOT_FOUND = 2;
inline constexpr APIRET ERROR_PATH_NOT_FOUND = 3;
inline constexpr APIRET ERROR_ACCESS_DENIED = 5;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;
inline constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr APIRET ERROR_INVALID_DRIVE = 15;
inline constexpr APIRET ERROR_NO_MORE_FILES = 18;
inline constexpr APIRET ERROR_NOT_READY = 21;
inline constexpr APIRET ERROR_INVALID_PARAMETER = 87;
inline constexpr APIRET ERROR_BUFFER_OVERFLOW = 111;
inline constexpr APIRET ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr APIRET ERROR_FILE_TOO_LARGE = 223;
inline constexpr APIRET ERROR_INVALID_SEGMENT_NUMBER = 180;

// ---- Segments ---------------------------------------------------------------
// A far address is selector << 16 | offset; FarToPointer turns one into a
// pointer into the segment (nullptr for an unknown or freed selector, or an
// offset past the segment's end).
APIRET DosAllocSeg(USHORT cbSize, PSEL psel, USHORT fsAlloc);
APIRET DosFreeSeg(SEL sel);
void* FarToPointer(ULONG farAddress);
// Size of a live segment, 0 for a selector that names none.
ULONG SegmentSize(SEL sel);
inline constexpr ULONG MAKEFARADDR(SEL sel, USHORT off) { return (static_cast<ULONG>(sel) << 16) | off; }
inline constexpr SEL SELECTOROF(ULONG farAddress) { return static_cast<SEL>(farAddress >> 16); }

// ---- Threads ----------------------------------------------------------------
// The program hands a stack segment of its own; the thread runs on a stack of
// the run-time's instead and treats the far address only as its token.
using PFNTHREAD = void (*)();
// Returns the new thread's id, or -1 when it could not be started (no start
// routine, or a stack that does not lie in a live segment).
int BeginThread(PFNTHREAD start, ULONG stackFarAddress, USHORT stackSize);
// Ends the calling thread (also ending a critical section it holds). On a
// thread that BeginThread started it unwinds the thread's stack with an
// exception of the kernel's own, which code in between must let pass; on the
// main thread it is DosExit(EXIT_THREAD, 0); any other thread ends through
// pthread_exit.
[[noreturn]] void EndThread();
// The calling thread's id: 1 for the main thread, BeginThread's id for the
// threads it started, and an id of its own for any other thread.
TID CurrentThreadId();

// Every other thread of the layer stops at its next kernel or window-system
// call until the calling thread ends.
APIRET DosEnterCritSec();
// Every layer entry point calls this first, before it takes any lock of its
// own; it waits while another thread holds the critical section. The holder
// passes. (FarToPointer, SegmentSize and CurrentThreadId do not pass the gate:
// they are bookkeeping that the window system may use under its own locks.)
void CritSecGate();

inline constexpr USHORT EXIT_THREAD = 0;
inline constexpr USHORT EXIT_PROCESS = 1;
// EXIT_PROCESS ends the process with the result code; EXIT_THREAD (or any
// other value) ends the calling thread, and the process when it was the
// program's last thread. The main thread ending waits for the threads that
// BeginThread started, then ends the process with its own code.
[[noreturn]] void DosExit(USHORT fTerminate, USHORT usExitCode);

// ---- Drives and current directories -----------------------------------------
// Drive 1 is A:. C: is "/", D: onwards are the other mounted file systems.
APIRET DosQCurDisk(USHORT* pusDriveNumber, ULONG* pulLogicalDrives);
APIRET DosSelectDisk(USHORT usDriveNumber);
// The current directory of a drive (0: the current drive) relative to its mount
// point, without leading "/"; empty for the drive's root. A buffer too small
// gives ERROR_BUFFER_OVERFLOW with *pcbPathBuf set to the size needed.
APIRET DosQCurDir(USHORT usDriveNumber, char* pszPathBuf, USHORT* pcbPathBuf);
// The path is relative to the current directory of the current drive, or
// absolute; an absolute path on another drive sets that drive's directory and
// leaves the current drive as it is. The current drive's directory is also the
// process's working directory.
APIRET DosChDir(const char* pszDirPath, ULONG ulReserved);
// The mount point of a drive (0: the current drive; "/" for C:), empty when
// there is no such drive.
std::string DriveMountPoint(USHORT usDriveNumber);

// For tests: use this mount-point list instead of /proc/self/mounts. The first
// entry becomes C:, the next D:, and so on. An empty list restores the real table.
void KernelUseMountTable(const std::vector<std::string>& mountPoints);

// ---- Directory search -------------------------------------------------------
inline constexpr USHORT HDIR_SYSTEM = 1;
inline constexpr USHORT HDIR_CREATE = 0xFFFF;

inline constexpr USHORT FILE_NORMAL = 0x0000;
inline constexpr USHORT FILE_READONLY = 0x0001;
inline constexpr USHORT FILE_HIDDEN = 0x0002;
inline constexpr USHORT FILE_SYSTEM = 0x0004;
inline constexpr USHORT FILE_DIRECTORY = 0x0010;
inline constexpr USHORT FILE_ARCHIVED = 0x0020;

#pragma pack(push, 1)
struct FDATE {
    USHORT value;
};
struct FTIME {
    USHORT value;
};
struct FILEFINDBUF {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    USHORT attrFile;
    UCHAR cchName;
    CHAR achName[256];
};
#pragma pack(pop)
static_assert(sizeof(FILEFINDBUF) == 279);

// The pattern may carry a directory part, relative to the current directory of
// the current drive or absolute. "*.*" matches every name; other patterns ("*",
// "?") match without regard to letter case. One entry is returned per call
// (*pcSearch: entries wanted in, entries returned out, 0 when none), with
// ERROR_NO_MORE_FILES when nothing (more) matches. Hidden, system and directory
// entries are returned only when their bit is in usAttribute; all others
// always. Attributes given: FILE_DIRECTORY; FILE_HIDDEN for a name beginning
// with "."; FILE_READONLY when no write permission bit is set or the user may
// not write the entry. A sub-directory lists "." and ".." first, carrying only
// FILE_DIRECTORY; a drive's root lists neither. HDIR_SYSTEM is the process's
// default handle; HDIR_CREATE asks for a handle of the search's own.
APIRET DosFindFirst(const char* pszFileSpec, USHORT* phdir, USHORT usAttribute, FILEFINDBUF* pfindbuf, USHORT cbBuf,
                    USHORT* pcSearch, ULONG ulReserved);
APIRET DosFindNext(USHORT hdir, FILEFINDBUF* pfindbuf, USHORT cbBuf, USHORT* pcSearch);
APIRET DosFindClose(USHORT hdir);

// ---- Files ------------------------------------------------------------------
// The attributes of what the path names, symbolic links followed, without
// opening it: FILE_DIRECTORY for a directory, FILE_SYSTEM for what is neither
// a directory nor a regular file (a FIFO, a socket, a device), FILE_NORMAL
// for a regular file, whatever its permissions. ERROR_FILE_NOT_FOUND when
// nothing has that name (or a folder on the way is missing),
// ERROR_PATH_NOT_FOUND when a part of the way is not a folder,
// ERROR_ACCESS_DENIED when the way may not be searched.
APIRET DosQFileMode(const char* pszFileName, USHORT* pusAttribute, ULONG ulReserved);

// Writes the stream's buffers and makes the system put the file's data on
// the disk, so that a file renamed into place afterwards is whole.
APIRET DosBufReset(std::FILE* file);

// Opens a regular file as a stream (fopen's mode, "rb" say). Whatever else the
// path names - a FIFO, a directory, a device - is refused at once with
// ERROR_ACCESS_DENIED, so an open never waits for a writer or a device.
APIRET DosOpenRegularFile(const char* pszPath, const char* pszMode, std::FILE** ppFile);

// Opens a regular file for reading ("rb") as DosOpenRegularFile does, for a
// format that holds at most cbMost bytes: a file larger than that once it is
// open is refused with ERROR_FILE_TOO_LARGE, and the stream ends after cbMost
// bytes however much the file grows while it is read.
APIRET DosOpenBoundedFile(const char* pszPath, ULONG cbMost, std::FILE** ppFile);

// What a path names, without opening it (symbolic links followed): NO_ERROR
// for a regular file; ERROR_FILE_NOT_FOUND or ERROR_PATH_NOT_FOUND when
// nothing is there; ERROR_ACCESS_DENIED for anything else - a FIFO, a socket,
// a device, a directory - which an open could wait on for ever or read
// without end.
APIRET DosQueryRegularFile(const char* pszPath);

// A file that takes the place of the one a path names only once it has been
// written whole, keeping what makes it that file: symbolic links are followed
// to the file itself, whose permission bits, owner and group and extended
// attributes (its ACL, its security label, user.*) the new one gets. Normally
// it is written beside the file and renamed over it. Where that cannot keep
// the file's identity (other hard links see it, the folder takes no new file,
// the owner or an attribute cannot be given), the new content is written over the
// old in place, with the old content kept first: in memory, so a write that
// fails puts it back, and in a kept copy on the disk (below), so a save killed
// part way leaves it whole for the next load. Asked to end by SIGTERM, SIGINT
// or SIGHUP while a replacement is open, the process first removes what it
// made beside the file and, when it writes in place, waits until the file
// is whole, so that nothing is left to find; then it ends as the signal says.
struct FileReplacement {
    std::FILE* stream = nullptr;  // the new content goes here
    // The kernel's own.
    std::string target;      // the file itself, symbolic links followed
    std::string tempPath;    // the new file beside it; empty when written in place
    int inPlaceFd = -1;      // in place: the file, open for writing
    std::string oldContent;  // in place: what it held
    std::string backupPath;  // in place: its kept copy, or empty when no place took one
    char* buffer = nullptr;  // in place: the new content, written at the commit
    size_t bufferSize = 0;
    int tempNote = -1;  // the notes that remove the new file and the kept copy
    int keptNote = -1;  // when the process is asked to end part way
};
// The file a replacement of pszPath would write: the path itself, or where
// its symbolic links lead. ERROR_ACCESS_DENIED for a loop of links, and for a
// link that another user made in a folder where anyone may make files but
// only their owner remove them (such as /tmp), unless it is that folder's
// owner's: it is not followed, and a replacement of it is refused.
// ERROR_BUFFER_OVERFLOW when the target's path does not fit in cbTarget.
APIRET QueryReplacementTarget(const char* pszPath, char* pszTarget, size_t cbTarget);
// ERROR_ACCESS_DENIED when the path names something other than a regular
// file, a file that may not be written, a link that is not followed (above),
// or a file that cannot be made;
// ERROR_PATH_NOT_FOUND when its folder does not exist.
APIRET OpenReplacement(const char* pszPath, FileReplacement* replacement);
// Puts the new content in place, on the disk. On failure the old file is as
// it was and nothing is left beside it.
APIRET CommitReplacement(FileReplacement* replacement);
// Leaves the old file as it was and removes what was made beside it.
void DiscardReplacement(FileReplacement* replacement);

// A kept copy: the whole old content of a file that a save writes over in
// place, on the disk until the new content is. It lies beside the file as
// NAME.vantrel-kept where the folder takes a new file, else under the user's
// state directory along the file's own path ($XDG_STATE_HOME/vantrel/kept,
// else ~/.local/state/vantrel/kept, then for example /home/ann/office.ini),
// in folders for the user alone. One that is still there was left by a save
// that did not end. Only copies that this user made count.
//
// NO_ERROR and the kept copy's path when the file at pszPath has one that
// holds other content than the file; a copy that holds what the file holds
// (the save ended before it wrote) is removed. ERROR_FILE_NOT_FOUND when none.
APIRET FindKeptCopy(const char* pszPath, char* pszKept, size_t cbKept);
// Writes the kept copy's content over the file, on the disk, then removes the
// copy. ERROR_ACCESS_DENIED when the file cannot take it (the copy stays).
APIRET RestoreKeptCopy(const char* pszPath);
// Removes the file's kept copy.
void DropKeptCopy(const char* pszPath);

// ---- Command processor ------------------------------------------------------
// The exact command-line text and, beside it, the same pieces as an argument
// vector. The vector is what runs; the text is what the user would read.
struct CommandLine {
    std::string text;
    std::vector<std::string> argv;
    // "start /c": run in a session (terminal window) of its own.
    bool ownSession = false;
};
// Starts argv[0] without a shell (looked up on PATH; "lpr" is first looked for
// beside the running program) and waits for it. Returns its exit code, 128 +
// the signal for a program killed by one, or -1 when it could not be started.
// A command of its own session runs in the terminal that VANTREL_TERMINAL names,
// else with a display in x-terminal-emulator, as "terminal -e JOBFILE": a job
// file of ours holds the arguments, so the terminal never sees them, and the
// result is the command's exit code, not the terminal's. With VANTREL_TERMINAL
// set and empty, with no display, or when the terminal cannot be started or
// ends without running the job, it runs directly with its output on our
// standard error. Its standard error also goes through ours (or the terminal),
// and `report`, when given, tells what it said last and how it ran.
struct CommandReport {
    // The last line the command wrote to its standard error, free of control
    // characters; our lpr writes why it failed there, even with -n.
    std::string lastLine;
    // It asked for a session of its own, but the terminal could not be
    // started (or ended without running it), so it ran directly.
    bool noTerminal = false;
};
int RunCommand(const CommandLine& command, CommandReport* report = nullptr);
