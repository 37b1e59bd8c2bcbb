// The one instance of the process-wide record.
#include "app/app_state.h"

APPSTATE AppState;
