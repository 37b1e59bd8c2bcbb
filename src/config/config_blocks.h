// SPDX-License-Identifier: Apache-2.0
// The twelve blocks that hold the configuration. They hang on the client
// window's words and are fetched afresh from there each time they are needed.
#pragma once

#include "app/state/app_state.h"
#include "kernel/dos.h"
#include "pm/pm.h"

#include <cstddef>

// Capacities in characters, without the closing NUL.
inline constexpr int DIRECTORY_LENGTH = 100;
inline constexpr int FILE_NAME_LENGTH = 100;
inline constexpr int NAME_LENGTH = 24;
inline constexpr int DESCRIPTION_LENGTH = 103;
inline constexpr int ENTRY_LENGTH = NAME_LENGTH + 1 + DESCRIPTION_LENGTH;  // name, blank, description
inline constexpr int NAME_TABLE_SLOTS = 128;
inline constexpr int QUERY_OUTPUT_LINES = 128;
inline constexpr int QUERY_LINE_LENGTH = 90;

#pragma pack(push, 1)

// A directory and a file name in it.
struct FileSpec {
    CHAR szDirectory[DIRECTORY_LENGTH + 1];
    CHAR szFileName[FILE_NAME_LENGTH + 1];
};

// 128 slots, each empty or holding "name description". Slot numbers carry
// meaning (a server's flag word has its slot's number), so used slots may have gaps.
struct NameTable {
    CHAR Entry[NAME_TABLE_SLOTS][ENTRY_LENGTH + 1];
};

struct PrinterBlock {
    CHAR SelectedPrinter[NAME_LENGTH + 1];
    NameTable PrinterTable;
};

struct ServerBlock {
    CHAR SelectedServer[NAME_LENGTH + 1];
    SHORT ServerUnixFlags[NAME_TABLE_SLOTS];  // 1: that slot's server takes UNIX format
    NameTable ServerTable;
    SHORT SelectUnixFormat;
};

// Work block of the add and change dialogs.
struct NameEntryBlock {
    CHAR szName[NAME_LENGTH + 1];
    CHAR szDescription[DESCRIPTION_LENGTH + 1];
};

// Work block of the delete dialogs.
struct NameBlock {
    CHAR szName[NAME_LENGTH + 1];
};

struct QueryOutputTable {
    CHAR Line[QUERY_OUTPUT_LINES][QUERY_LINE_LENGTH + 1];
};

#pragma pack(pop)

static_assert(sizeof(FileSpec) == 202);
static_assert(sizeof(NameTable) == 16512);
static_assert(sizeof(PrinterBlock) == 16537);
static_assert(sizeof(ServerBlock) == 16795);
static_assert(sizeof(NameEntryBlock) == 129);
static_assert(sizeof(NameBlock) == 25);
static_assert(sizeof(QueryOutputTable) == 11648);
static_assert(offsetof(PrinterBlock, PrinterTable) == 25);
static_assert(offsetof(ServerBlock, ServerUnixFlags) == 25);
static_assert(offsetof(ServerBlock, ServerTable) == 281);
static_assert(offsetof(ServerBlock, SelectUnixFormat) == 16793);

// The client window's word that holds each block's far address.
enum ClientWord : SHORT {
    QWL_CONFIGOPENSPEC = 0,
    QWL_CONFIGSAVESPEC = 4,
    QWL_PRINTFILESPEC = 8,
    QWL_PRINTERBLOCK = 12,
    QWL_PRINTERADDENTRY = 16,
    QWL_PRINTERDELETENAME = 20,
    QWL_PRINTERCHANGEENTRY = 24,
    QWL_SERVERBLOCK = 28,
    QWL_SERVERADDENTRY = 32,
    QWL_SERVERDELETENAME = 36,
    QWL_SERVERCHANGEENTRY = 40,
    QWL_QUERYOUTPUTTABLE = 44,
};
inline constexpr int CLIENT_BLOCKS = 12;
inline constexpr USHORT CLIENT_WINDOW_WORDS = CLIENT_BLOCKS * 4;

// Size of the block behind each window word, in word order.
inline constexpr USHORT ClientBlockSize[CLIENT_BLOCKS] = {
    sizeof(FileSpec),       sizeof(FileSpec),  sizeof(FileSpec),       sizeof(PrinterBlock),
    sizeof(NameEntryBlock), sizeof(NameBlock), sizeof(NameEntryBlock), sizeof(ServerBlock),
    sizeof(NameEntryBlock), sizeof(NameBlock), sizeof(NameEntryBlock), sizeof(QueryOutputTable),
};

template <class Block>
Block* FetchClientBlock(HWND client, ClientWord word) {
    return static_cast<Block*>(FarToPointer(WinQueryWindowULong(client, word)));
}

// The blocks of the main client window (AppState.hwndClient).
inline FileSpec* FetchConfigOpenSpec() { return FetchClientBlock<FileSpec>(AppState.hwndClient, QWL_CONFIGOPENSPEC); }
inline FileSpec* FetchConfigSaveSpec() { return FetchClientBlock<FileSpec>(AppState.hwndClient, QWL_CONFIGSAVESPEC); }
inline FileSpec* FetchPrintFileSpec() { return FetchClientBlock<FileSpec>(AppState.hwndClient, QWL_PRINTFILESPEC); }
inline PrinterBlock* FetchPrinterBlock() {
    return FetchClientBlock<PrinterBlock>(AppState.hwndClient, QWL_PRINTERBLOCK);
}
inline NameEntryBlock* FetchPrinterAddEntry() {
    return FetchClientBlock<NameEntryBlock>(AppState.hwndClient, QWL_PRINTERADDENTRY);
}
inline NameBlock* FetchPrinterDeleteName() {
    return FetchClientBlock<NameBlock>(AppState.hwndClient, QWL_PRINTERDELETENAME);
}
inline NameEntryBlock* FetchPrinterChangeEntry() {
    return FetchClientBlock<NameEntryBlock>(AppState.hwndClient, QWL_PRINTERCHANGEENTRY);
}
inline ServerBlock* FetchServerBlock() { return FetchClientBlock<ServerBlock>(AppState.hwndClient, QWL_SERVERBLOCK); }
inline NameEntryBlock* FetchServerAddEntry() {
    return FetchClientBlock<NameEntryBlock>(AppState.hwndClient, QWL_SERVERADDENTRY);
}
inline NameBlock* FetchServerDeleteName() {
    return FetchClientBlock<NameBlock>(AppState.hwndClient, QWL_SERVERDELETENAME);
}
inline NameEntryBlock* FetchServerChangeEntry() {
    return FetchClientBlock<NameEntryBlock>(AppState.hwndClient, QWL_SERVERCHANGEENTRY);
}
inline QueryOutputTable* FetchQueryOutputTable() {
    return FetchClientBlock<QueryOutputTable>(AppState.hwndClient, QWL_QUERYOUTPUTTABLE);
}
