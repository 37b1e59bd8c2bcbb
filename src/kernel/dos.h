// Kernel calls: segments, threads, the critical section, drives and current
// directories, directory search and the command processor.
#pragma once

#include "kernel/basetypes.h"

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
// Returns the new thread's id, or -1 when it could not be started.
int BeginThread(PFNTHREAD start, ULONG stackFarAddress, USHORT stackSize);
// Ends the calling thread (also ending a critical section it holds).
[[noreturn]] void EndThread();

// Every other thread of the layer stops at its next kernel or window-system
// call until the calling thread ends.
APIRET DosEnterCritSec();
// Every layer entry point calls this first; it waits while another thread holds
// the critical section.
void CritSecGate();

inline constexpr USHORT EXIT_THREAD = 0;
inline constexpr USHORT EXIT_PROCESS = 1;
// EXIT_PROCESS ends the process with the result code; EXIT_THREAD ends the
// calling thread, and the process when it was the program's last thread.
[[noreturn]] void DosExit(USHORT fTerminate, USHORT usExitCode);

// ---- Drives and current directories -----------------------------------------
// Drive 1 is A:. C: is "/", D: onwards are the other mounted file systems.
APIRET DosQCurDisk(USHORT* pusDriveNumber, ULONG* pulLogicalDrives);
APIRET DosSelectDisk(USHORT usDriveNumber);
// The current directory of a drive (0: the current drive) relative to its mount
// point, without leading "/"; empty for the drive's root.
APIRET DosQCurDir(USHORT usDriveNumber, char* pszPathBuf, USHORT* pcbPathBuf);
APIRET DosChDir(const char* pszDirPath, ULONG ulReserved);
// The mount point of a drive ("/" for C:), empty when there is no such drive.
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
struct FDATE { USHORT value; };
struct FTIME { USHORT value; };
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

// Pattern relative to the current directory of the current drive, or absolute.
APIRET DosFindFirst(const char* pszFileSpec, USHORT* phdir, USHORT usAttribute, FILEFINDBUF* pfindbuf,
                    USHORT cbBuf, USHORT* pcSearch, ULONG ulReserved);
APIRET DosFindNext(USHORT hdir, FILEFINDBUF* pfindbuf, USHORT cbBuf, USHORT* pcSearch);
APIRET DosFindClose(USHORT hdir);

// ---- Command processor ------------------------------------------------------
// The exact command-line text and, beside it, the same pieces as an argument
// vector. The vector is what runs; the text is what the user would read.
struct CommandLine {
    std::string text;
    std::vector<std::string> argv;
    // "start /c": run in a session (terminal window) of its own.
    bool ownSession = false;
};
// Starts the program without a shell and waits for it. Returns its exit code,
// or -1 when it could not be started.
int RunCommand(const CommandLine& command);
