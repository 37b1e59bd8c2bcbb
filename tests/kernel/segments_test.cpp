// SPDX-License-Identifier: Apache-2.0
// Segments: blocks reached through far addresses, and selectors that stay
// refused after they are freed.
#include "kernel/dos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// These tests follow a segment from DosAllocSeg, through host pointers that FarToPointer makes
// from a selector and an offset, to DosFreeSeg. A far address resolves only while its selector is
// allocated and its offset lies below the segment's size; otherwise the result is null. Selector 0
// is never handed out, so it can stand for no segment.
TEST(Segments, WhatIsWrittenThroughOneFarAddressReadsBackThroughAnother) {
    SEL sel = 0;
    ASSERT_EQ(DosAllocSeg(100, &sel, 0), NO_ERROR);
    EXPECT_NE(sel, 0);
    EXPECT_EQ(SegmentSize(sel), 100u);

    auto* block = static_cast<char*>(FarToPointer(MAKEFARADDR(sel, 0)));
    ASSERT_NE(block, nullptr);
    // With its terminator the text takes 13 bytes, 40 to 52, well inside the 100.
    std::strcpy(block + 40, "PRN1 printer");
    EXPECT_STREQ(static_cast<const char*>(FarToPointer(MAKEFARADDR(sel, 40))), "PRN1 printer");

    EXPECT_EQ(FarToPointer(MAKEFARADDR(sel, 99)), block + 99);
    EXPECT_EQ(FarToPointer(MAKEFARADDR(sel, 100)), nullptr) << "offset past the segment's end";
    EXPECT_EQ(DosFreeSeg(sel), NO_ERROR);
}

TEST(Segments, SizeZeroIsAWholeSegment) {
    SEL sel = 0;
    ASSERT_EQ(DosAllocSeg(0, &sel, 0), NO_ERROR);
    // A 16-bit size cannot hold 0x10000, so 0 stands for it, and 0xFFFF becomes the last valid
    // offset.
    EXPECT_EQ(SegmentSize(sel), 0x10000u);
    auto* last = static_cast<unsigned char*>(FarToPointer(MAKEFARADDR(sel, 0xFFFF)));
    ASSERT_NE(last, nullptr);
    *last = 0xA5;
    EXPECT_EQ(*static_cast<unsigned char*>(FarToPointer(MAKEFARADDR(sel, 0xFFFF))), 0xA5);
}

TEST(Segments, AFreedOrUnknownSelectorIsRefused) {
    SEL sel = 0;
    ASSERT_EQ(DosAllocSeg(64, &sel, 0), NO_ERROR);
    ASSERT_EQ(DosFreeSeg(sel), NO_ERROR);

    EXPECT_EQ(FarToPointer(MAKEFARADDR(sel, 0)), nullptr);
    EXPECT_EQ(SegmentSize(sel), 0u);
    EXPECT_EQ(DosFreeSeg(sel), ERROR_INVALID_SEGMENT_NUMBER) << "freed twice";
    EXPECT_EQ(DosFreeSeg(0), ERROR_INVALID_SEGMENT_NUMBER);
    // The sum is an int, hence the cast; after 0xFFFF it wraps to 0, which is refused as well.
    EXPECT_EQ(DosFreeSeg(static_cast<SEL>(sel + 1)), ERROR_INVALID_SEGMENT_NUMBER) << "never handed out";
    EXPECT_EQ(FarToPointer(MAKEFARADDR(0, 0)), nullptr);
    EXPECT_EQ(DosAllocSeg(16, nullptr, 0), ERROR_INVALID_PARAMETER);
}

TEST(Segments, AFreedSelectorComesBackOnlyAfterEveryOtherSelector) {
    SEL freed = 0;
    ASSERT_EQ(DosAllocSeg(16, &freed, 0), NO_ERROR);
    ASSERT_EQ(DosFreeSeg(freed), NO_ERROR);

    std::vector<SEL> handedOut;
    SEL sel = 0;
    // Nothing is freed inside the loop, so it ends only when the selectors run out.
    while (DosAllocSeg(1, &sel, 0) == NO_ERROR) {
        ASSERT_NE(sel, 0);
        handedOut.push_back(sel);
    }
    ASSERT_EQ(handedOut.size(), 0xFFFFu) << "every selector but 0 is handed out once";
    EXPECT_EQ(handedOut.back(), freed);
    EXPECT_EQ(DosAllocSeg(1, &sel, 0), ERROR_NOT_ENOUGH_MEMORY);
    for (SEL each : handedOut) EXPECT_EQ(DosFreeSeg(each), NO_ERROR);
}
