// SPDX-License-Identifier: Apache-2.0
// ResetConfiguration: empties the selected blocks and checks both options.
#include "config/reset_configuration.h"

#include "app/state/app_state.h"
#include "config/config_blocks.h"
#include "config/options.h"

#include <cstring>

namespace {

void Empty(HWND client, ClientWord word) {
    void* block = FetchClientBlock<void>(client, word);
    // Zeroes the block in place and leaves the window word itself alone. Window words lie 4 bytes
    // apart, so word / 4 picks the size: the word at offset 8 uses element 2.
    std::memset(block, 0, ClientBlockSize[word / 4]);
}

}  // namespace

SHORT ResetConfiguration(HWND client, const SHORT (&selection)[RESET_GROUPS]) {
    // Each group is a run of neighbouring window words, in group order.
    struct Group {
        ClientWord firstWord;
        int blocks;
    };
    // Rows are matched to ResetGroup by position alone, so a row out of order would empty another
    // group's block.
    static constexpr Group groups[RESET_GROUPS] = {
        {QWL_CONFIGOPENSPEC, 2},    {QWL_PRINTFILESPEC, 1},      {QWL_SERVERBLOCK, 1},      {QWL_PRINTERADDENTRY, 1},
        {QWL_PRINTERDELETENAME, 1}, {QWL_PRINTERCHANGEENTRY, 1}, {QWL_PRINTERBLOCK, 1},     {QWL_SERVERADDENTRY, 1},
        {QWL_SERVERDELETENAME, 1},  {QWL_SERVERCHANGEENTRY, 1},  {QWL_QUERYOUTPUTTABLE, 1},
    };
    for (int group = 0; group < RESET_GROUPS; ++group) {
        if (selection[group] != 1) continue;
        for (int block = 0; block < groups[group].blocks; ++block) {
            // Only the first group spans two words: block 0 is QWL_CONFIGOPENSPEC, block 1 the
            // word 4 bytes on.
            Empty(client, static_cast<ClientWord>(groups[group].firstWord + 4 * block));
        }
    }
    // From here on the selection no longer matters: this runs even when no group was chosen.
    SetOptionCheck(IDM_NOLPRMESSAGES, TRUE);
    SetOptionCheck(IDM_UNIXFORMAT, TRUE);
    AppState.ConfigModified = 0;
    return 1;
}
