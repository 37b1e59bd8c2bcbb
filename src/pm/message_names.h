// SPDX-License-Identifier: Apache-2.0
// The names of the window system's messages, for traces and test failures.
#pragma once

#include "pm/pm.h"

#include <string>

namespace pm {

// "WM_CHAR", "LM_INSERTITEM"; a program's own message as "WM_USER+2"; any
// other number in hexadecimal.
std::string MessageName(ULONG msg);

// The messages that window procedures receive are written to standard error,
// one line each, while VANTREL_TRACE_MESSAGES is set to anything but "" or "0".
bool TracingMessages();
void TraceMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
