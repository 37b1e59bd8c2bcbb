// SPDX-License-Identifier: Apache-2.0
// Where the program's own files are. They are found from the running
// executable, so the build tree, an installed prefix and a prefix moved
// elsewhere all work without a setting:
//   build tree:  bin/vantrel, bin/lpr, bin/VANTREL.HLP
//   installed:   PREFIX/bin/vantrel, PREFIX/libexec/vantrel/lpr,
//                PREFIX/share/vantrel/VANTREL.HLP
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The directory of the running executable; empty when it cannot be told.
std::string ExecutableDirectory();

// The program's own helper program `name`: the installed one in
// PREFIX/libexec/vantrel, else the one beside the executable. Installed
// first, because beside an installed program (in /usr/bin, say) a program of
// that name may be the system's own. Empty when there is neither.
std::string OwnProgram(std::string_view name);

// The directories that may hold the program's data files, in search order:
// PREFIX/share/vantrel of an installed tree, then the executable's own.
std::vector<std::string> OwnDataDirectories();
