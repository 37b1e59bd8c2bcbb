// SPDX-License-Identifier: Apache-2.0
// The configuration file last opened or saved, kept in the desktop settings
// (the system profile, application "Vantrel") so that the next start can
// open it again. The configuration file itself holds nothing of this.
#pragma once

#include "config/file_path.h"
#include "pm/pm.h"

inline constexpr CHAR SETTINGS_APPLICATION[] = "Vantrel";

// Called by a load or a save that succeeded.
void RememberConfigurationFile(PCSZ path);

// The remembered path; empty when there is none.
void QueryRememberedConfigurationFile(CHAR (&path)[PATH_LENGTH + 1]);
