// SPDX-License-Identifier: Apache-2.0
// The two print options, held as check marks of the main menu's items.
// IDM_NOLPRMESSAGES ("~No lpr messages"): the command line begins "lpr -n "
// instead of "start /c lpr ". IDM_UNIXFORMAT ("~Unix format"): it carries "-f ".
#pragma once

#include "pm/pm.h"
#include "resources/resource_ids.h"

// Asks the main menu (a message that its thread answers, so workers may call it).
BOOL IsOptionChecked(USHORT item);
void SetOptionCheck(USHORT item, BOOL checked);
