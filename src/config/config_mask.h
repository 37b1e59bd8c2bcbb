// SPDX-License-Identifier: Apache-2.0
// The one-byte mask of every character of the configuration file.
//
// A character whose masked form is NUL, LF, CR or 26 (the end-of-file mark of
// text files) could not come back from the file: the line would be cut, split
// or ended there. With a mask below 32 those are four control characters
// (5, 18, 21 and 31), and every other character - all printable ASCII, tab,
// and every byte from 128 up, so UTF-8 text too - is stored faithfully. The
// four are never written: a line that holds one counts as a line that cannot
// be written, so the save fails with its message and the old file stays,
// rather than the file breaking or a table changing behind the user's back.
#pragma once

#include "pm/pm.h"

inline constexpr UCHAR CONFIG_MASK = 0x1F;

inline CHAR MaskConfigChar(CHAR c) { return static_cast<CHAR>(static_cast<UCHAR>(c) ^ CONFIG_MASK); }

inline bool IsStorableConfigChar(CHAR c) {
    UCHAR masked = static_cast<UCHAR>(MaskConfigChar(c));
    return masked != 0 && masked != '\n' && masked != '\r' && masked != 26;
}
