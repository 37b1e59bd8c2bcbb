// SPDX-License-Identifier: Apache-2.0
// The printer side and the server side of the list dialogs.
#include "lists/list_dialog.h"

#include "lists/list_texts.h"

namespace {

NameTable* PrinterTable() { return &FetchPrinterBlock()->PrinterTable; }
CHAR* SelectedPrinter() { return FetchPrinterBlock()->SelectedPrinter; }
NameTable* ServerTable() { return &FetchServerBlock()->ServerTable; }
CHAR* SelectedServer() { return FetchServerBlock()->SelectedServer; }

}  // namespace

const ListSide PRINTER_SIDE = {
    PrinterTable,           SelectedPrinter,         FetchPrinterAddEntry,
    FetchPrinterDeleteName, FetchPrinterChangeEntry, nullptr,
    NAME_LENGTH + 1,  // the name, as far as it fits
    PRINTER_NAME_REQUIRED,  PRINTER_LIST_FULL,       PRINTER_NAME_DUPLICATION,
    NO_PRINTER_TO_DELETE,   NO_PRINTER_TO_CHANGE,    PRINTER_NAME_NOT_FOUND,
};

const ListSide SERVER_SIDE = {
    ServerTable,           SelectedServer,         FetchServerAddEntry,
    FetchServerDeleteName, FetchServerChangeEntry, FetchServerBlock,
    ENTRY_LENGTH + 1,  // the whole entry
    SERVER_NAME_REQUIRED,  SERVER_LIST_FULL,       SERVER_NAME_DUPLICATION,
    NO_SERVER_TO_DELETE,   NO_SERVER_TO_CHANGE,    SERVER_NAME_NOT_FOUND,
};
