// SPDX-License-Identifier: Apache-2.0
// The one instance of the process-wide record.
#include "app/state/app_state.h"

APPSTATE AppState;
