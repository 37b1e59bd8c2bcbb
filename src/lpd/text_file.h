// SPDX-License-Identifier: Apache-2.0
// Whether a file is text, which UNIX format may convert, or something a
// printer reads as it is: its carriage returns and a last Ctrl-Z are data
// there, and dropping them damages the file.
#pragma once

#include <string_view>

namespace lpd {

// True unless `first_block`, the start of the file (its first read), holds a
// NUL byte or begins with the signature of a page description language: PDF,
// PostScript, PCL's reset or PJL's universal exit. The first read decides
// for the whole file, so every later read goes the same way.
bool IsText(std::string_view first_block);

}  // namespace lpd
