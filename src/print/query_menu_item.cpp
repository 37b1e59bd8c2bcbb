// SPDX-License-Identifier: Apache-2.0
// Whether the remote printer query can be asked for.
#include "print/query_menu_item.h"

#include "app/state/app_state.h"
#include "app/state/menu_items.h"
#include "config/config_blocks.h"
#include "print/print_workers.h"
#include "resources/resource_ids.h"

// Works the item's state out afresh on each call from both selections and the query worker, and
// remembers nothing between calls.
void UpdateQueryMenuItem() {
    const PrinterBlock* printers = FetchPrinterBlock();
    const ServerBlock* servers = FetchServerBlock();
    // The pointer tests must stay first: && stops at a null block before its name is read.
    BOOL ready = printers && servers && printers->SelectedPrinter[0] != '\0' && servers->SelectedServer[0] != '\0' &&
                 !IsPrintWorkerAlive(PrintWorker::QueryPrinter);
    EnableMenuItem(AppState.hwndFrame, IDM_QUERYPRINTER, ready);
}
