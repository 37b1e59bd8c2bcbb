// SPDX-License-Identifier: Apache-2.0
// File > New and the reset at the start of every load: which blocks are
// emptied, and the options that come back checked.
#include "config/reset_configuration.h"

#include "config/config_blocks.h"
#include "config_test_support.h"
#include "support/program_side.h"

#include <gtest/gtest.h>

namespace {

using programtest::ClientWindow;
using programtest::OwnerWindow;

// Every block filled with a pattern that no reset leaves behind.
void FillEveryBlock() {
    for (int i = 0; i < CLIENT_BLOCKS; ++i) {
        // Each block is reached through its own window word, 4 bytes apart: block 3 is at offset
        // 12.
        std::memset(FetchClientBlock<void>(AppState.hwndClient, static_cast<ClientWord>(4 * i)), 0x5A,
                    ClientBlockSize[i]);
    }
}

// Every byte must be zero, so one leftover 0x5A anywhere in the block is enough to fail.
bool BlockIsEmpty(int index) {
    return configtest::IsAllZero(FetchClientBlock<void>(AppState.hwndClient, static_cast<ClientWord>(4 * index)),
                                 ClientBlockSize[index]);
}

// The counterpart of FillEveryBlock: a single byte that differs from the pattern counts as
// touched.
bool BlockIsUntouched(int index) {
    const UCHAR* bytes =
        static_cast<const UCHAR*>(FetchClientBlock<void>(AppState.hwndClient, static_cast<ClientWord>(4 * index)));
    for (USHORT i = 0; i < ClientBlockSize[index]; ++i) {
        if (bytes[i] != 0x5A) return false;
    }
    return true;
}

// The scene only records what it sees in the locals above it; the expectations run once
// WaitForScene has reported it done.
TEST(ResetConfiguration, FileNewEmptiesEveryBlockAndChecksBothOptionsAgain) {
    programtest::ProgramSide program;
    std::vector<bool> empty;
    bool noLprMessages = false, unixFormat = false;
    // Starts at a value that the test does not expect, so that a change flag never read back
    // cannot pass for 0.
    SHORT modified = -1;
    program.Run([&](ClientWindow& window, OwnerWindow&) {
        FillEveryBlock();
        // Both options are unchecked first; otherwise a reset that left them alone would pass as
        // well.
        window.SetChecked(IDM_NOLPRMESSAGES, false);
        window.SetChecked(IDM_UNIXFORMAT, false);
        AppState.ConfigModified = 1;
        const SHORT all[RESET_GROUPS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        ResetConfiguration(window.client, all);
        for (int i = 0; i < CLIENT_BLOCKS; ++i) empty.push_back(BlockIsEmpty(i));
        noLprMessages = window.IsChecked(IDM_NOLPRMESSAGES);
        unixFormat = window.IsChecked(IDM_UNIXFORMAT);
        modified = AppState.ConfigModified;
    });
    ASSERT_TRUE(program.WaitForScene());
    EXPECT_EQ(empty, std::vector<bool>(CLIENT_BLOCKS, true));
    EXPECT_TRUE(noLprMessages);
    EXPECT_TRUE(unixFormat);
    EXPECT_EQ(modified, 0);
}

// Runs one round per group. In each, that group's flag alone is 1 and the others hold near misses;
// the group's blocks must come out empty and all the rest must keep the pattern.
TEST(ResetConfiguration, OnlyAFlagOfExactlyOneEmptiesItsGroup) {
    // The window words of each group's blocks, in group order.
    const std::vector<std::vector<int>> groupBlocks = {{0, 1}, {2}, {7}, {4}, {5}, {6}, {3}, {8}, {9}, {10}, {11}};
    programtest::ProgramSide program;
    std::vector<std::vector<bool>> emptied(RESET_GROUPS);
    std::vector<bool> othersUntouched(RESET_GROUPS);
    program.Run([&](ClientWindow& window, OwnerWindow&) {
        for (int group = 0; group < RESET_GROUPS; ++group) {
            // Filled again each round, since the round before left its own group's blocks zeroed.
            FillEveryBlock();
            SHORT selection[RESET_GROUPS];
            // 2 and -1 would catch a test for any nonzero value, and 257, whose low byte is 1, a
            // test that looks at one byte only.
            const SHORT notOne[] = {0, 2, -1, 257};
            for (int g = 0; g < RESET_GROUPS; ++g) selection[g] = notOne[g % 4];
            // In the round for group index 2 the flags begin 0, 2, 1, 257, 0, 2, -1: the -1 that
            // index 2 would have had is replaced by 1.
            selection[group] = 1;
            ResetConfiguration(window.client, selection);
            othersUntouched[group] = true;
            for (int i = 0; i < CLIENT_BLOCKS; ++i) {
                bool inGroup = std::count(groupBlocks[group].begin(), groupBlocks[group].end(), i) != 0;
                if (inGroup) emptied[group].push_back(BlockIsEmpty(i));
                // One touched block outside the group is enough to clear the result for the whole
                // round.
                if (!inGroup && !BlockIsUntouched(i)) othersUntouched[group] = false;
            }
        }
    });
    ASSERT_TRUE(program.WaitForScene());
    for (int group = 0; group < RESET_GROUPS; ++group) {
        SCOPED_TRACE("group " + std::to_string(group + 1));
        // The expected length comes from the group, so the first one needs two emptied blocks and
        // the others one each.
        EXPECT_EQ(emptied[group], std::vector<bool>(groupBlocks[group].size(), true));
        EXPECT_TRUE(othersUntouched[group]);
    }
}

}  // namespace
