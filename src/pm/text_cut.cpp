// SPDX-License-Identifier: Apache-2.0
// Character boundaries of the window system's text.
#include "pm/text_cut.h"

#include "pm/gfx/utf8.h"

namespace pm {

// Finds character boundaries by letting gfx::NextCodePoint move a position forward, and cuts text
// by repeating that step from the start.
std::size_t CharacterEnd(std::string_view text, std::size_t pos) {
    gfx::NextCodePoint(text, pos);
    return pos;
}

std::size_t CutLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t end = 0;
    while (end < text.size()) {
        // With "aé" (3 bytes) and a limit of 2, the first step ends at 1 and the second at 3, so
        // the cut is 1.
        std::size_t next = CharacterEnd(text, end);
        if (next > limit) break;
        end = next;
    }
    return end;
}

std::size_t SequenceLength(unsigned char lead) {
    // 0xC0 and 0xC1 could begin only overlong forms, so they fall through to 1.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

}  // namespace pm
