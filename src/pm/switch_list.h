// SPDX-License-Identifier: Apache-2.0
// The window list's entries, as WinAddSwitchEntry keeps them.
#pragma once

#include "pm/pm.h"

#include <vector>

namespace pm {

struct SwitchEntry {
    HSWITCH handle = 0;
    SWCNTRL control{};
};

std::vector<SwitchEntry> SwitchEntries();

}  // namespace pm
