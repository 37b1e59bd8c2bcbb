// SPDX-License-Identifier: Apache-2.0
// Layer-internal: lets the thread code end the calling thread's critical
// section when a thread ends without its thread-local state being destroyed
// (the main thread waiting for the last worker before the process ends).
#pragma once

void EndCritSecOfThisThread();
