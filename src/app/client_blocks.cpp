// SPDX-License-Identifier: Apache-2.0
// Allocating and freeing the client window's configuration blocks.
#include "app/client_blocks.h"

#include "config/config_blocks.h"

#include <cstring>

BOOL AllocateClientBlocks(HWND hwnd) {
    for (int block = 0; block < CLIENT_BLOCKS; ++block) {
        SEL selector = 0;
        // Blocks stored before the failure stay in their window words; WNDPROC then calls
        // FreeClientBlocks to release them.
        if (DosAllocSeg(ClientBlockSize[block], &selector, 0) != NO_ERROR) return FALSE;
        ULONG address = MAKEFARADDR(selector, 0);
        std::memset(FarToPointer(address), 0, ClientBlockSize[block]);
        // Each far address takes four bytes of window words, so block 3 is at offset 12.
        WinSetWindowULong(hwnd, static_cast<SHORT>(block * 4), address);
    }
    return TRUE;
}

void FreeClientBlocks(HWND hwnd) {
    for (int block = 0; block < CLIENT_BLOCKS; ++block) {
        ULONG address = WinQueryWindowULong(hwnd, static_cast<SHORT>(block * 4));
        if (address) DosFreeSeg(SELECTOROF(address));
        // Clearing the word lets a second call skip this block.
        WinSetWindowULong(hwnd, static_cast<SHORT>(block * 4), 0);
    }
}
