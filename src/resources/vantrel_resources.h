// SPDX-License-Identifier: Apache-2.0
// The program's resources: its menu, dialog templates, string table, help
// tables and icon.
#pragma once

#include "pm/resource.h"

// The module that holds them all; hand it to the window system once at start.
const pm::ResourceModule& VantrelResources();
