// SPDX-License-Identifier: Apache-2.0
// Which files UNIX format may convert: text, and nothing a printer reads as
// it is.
#include <gtest/gtest.h>

#include <string>

#include "lpd/text_file.h"

namespace {

// Hands lpd::IsText the opening bytes of a file and checks whether they count as text, from plain
// and empty input to printer languages and NUL bytes.
TEST(TextFile, TextUnlessANulByteOrAPrinterLanguageSignature) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // Rows with a NUL need the s suffix: from a plain literal the string would end at the
        // first NUL, so the row that starts with one would arrive empty and count as text.
        std::string start;
        bool text;
    };
    // A signature counts only when whole and at the very start, so %PDF without its hyphen stays
    // text.
    for (const Case& c : {
             Case{"plain lines", "Dear printer,\r\nplease print this.\r\n\x1a", true},
             Case{"empty", "", true},
             Case{"UTF-8 text", "Gr\u00fc\u00dfe\r\n", true},
             Case{"text mentioning PDF", "see %PDF- in the manual\r\n", true},
             Case{"a percent sign alone", "%\r\n", true},
             Case{"a PDF signature cut short", "%PDF", true},
             Case{"an escape sequence other than a reset", "\x1b[1mbold\x1b[0m\r\n", true},
             Case{"PDF", "%PDF-1.7\r\n%\xe2\xe3\xcf\xd3\r\n", false},
             Case{"PostScript", "%!PS-Adobe-3.0\r\n", false},
             Case{"PostScript, bare", "%!\r\n", false},
             Case{"PCL", "\033E\033&l0O", false},
             Case{"PJL", "\x1b%-12345X@PJL JOB\r\n", false},
             Case{"a NUL byte at the start", "\0text\r\n"s, false},
             Case{"a NUL byte further on", "text\r\nmore\0\r\n"s, false},
             Case{"UTF-16 text", "\xff\xfet\0e\0x\0t\0\r\0\n\0"s, false},
         }) {
        EXPECT_EQ(lpd::IsText(c.start), c.text) << c.name;
    }
}

}  // namespace
