// SPDX-License-Identifier: Apache-2.0
// Layer-internal: file-name patterns of the directory search.
#pragma once

#include <string_view>

// "*.*" matches every name, with or without a dot. Otherwise "*" stands for any
// run of characters, "?" for exactly one, and letters match without regard to
// case ("*.INI" matches "b.Ini").
bool NameMatchesPattern(std::string_view name, std::string_view pattern);
