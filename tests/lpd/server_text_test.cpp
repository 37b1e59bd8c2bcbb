// SPDX-License-Identifier: Apache-2.0
// Text from servers and names in lpr's messages, as a terminal shows them.
#include <gtest/gtest.h>

#include "lpd/server_text.h"

namespace {

// A name that holds a bidirectional override shows in another order than it
// has ("report" and U+202E "fdp.exe" shows as "reportexe.pdf").
TEST(ShowableText, HiddenControlsAreShownEscaped) {
    EXPECT_EQ(lpd::ShowableText("report\xe2\x80\xae"
                                "fdp.exe \xe2\x81\xa6x\xe2\x81\xa9 \xc2\x85 caf\xc3\xa9"),
              "report\\xe2\\x80\\xaefdp.exe \\xe2\\x81\\xa6x\\xe2\\x81\\xa9 \\xc2\\x85 caf\xc3\xa9");
}

}  // namespace
