// SPDX-License-Identifier: Apache-2.0
// Ending the process suddenly, from any thread, without leaving a file half
// written. Free of the kernel's other types, so that code that includes
// system headers which define names of their own (Xlib's BOOL) can call it.
#pragma once

#include <mutex>

// Ends the process at once with `message` (written as it is) on standard
// error: for a failure that leaves the program nothing to go on with, such
// as a lost display. Nothing of the process's own is undone or destroyed
// first, but a file that is being written over its old content (see
// FileReplacement) is finished before the process goes.
[[noreturn]] void KernelEndProcessSuddenly(const char* message, unsigned short exitCode);

// Held while a file's old content is being overwritten (or put back), so that
// the sudden end waits for the file to be whole; recursive, as it may be the
// writing thread itself that ends the process.
std::recursive_mutex& FileRewriteMutex();
