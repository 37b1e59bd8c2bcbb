// SPDX-License-Identifier: Apache-2.0
// Telling text from files that go to the printer as they are.
#include "lpd/text_file.h"

namespace lpd {
namespace {

// What page description languages begin with. A printer recognises them by
// these bytes, which no plain text starts with.
constexpr std::string_view kPrinterLanguageSignatures[] = {
    "%PDF-",         // PDF
    "%!",            // PostScript
    "\033E",         // PCL: printer reset
    "\x1b%-12345X",  // PJL: universal exit language
};

}  // namespace

bool IsText(std::string_view first_block) {
    if (first_block.find('\0') != std::string_view::npos) return false;
    for (std::string_view signature : kPrinterLanguageSignatures) {
        if (first_block.starts_with(signature)) return false;
    }
    return true;
}

}  // namespace lpd
