// SPDX-License-Identifier: Apache-2.0
// Files that live only while a save runs (the new file before its rename, the
// kept copy of a file written over in place) are removed when the process is
// asked to end by SIGTERM, SIGINT or SIGHUP, before it ends as that signal
// would have ended it.
#pragma once

#include <csignal>
#include <string>

namespace kernel {

// Notes a file for removal at an ending signal. Returns the note, or -1 when
// every note is taken (the file is then left as a kill would leave it).
int HoldPendingFile(const std::string& path);
// The file stays where it is from now on, whatever ends the process.
void ReleasePendingFile(int note);

// While one lives, the ending signals wait in this thread: the kernel's own
// steps of a save are not cut part way on it.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// While one lives, a file is being written over in place: an ending signal
// taken on another thread waits until the file is whole again. Only under an
// EndingSignalsHeld of the same thread, which keeps the wait off this one.
class RewriteUnderWay {
public:
    RewriteUnderWay();
    ~RewriteUnderWay();
    RewriteUnderWay(const RewriteUnderWay&) = delete;
    RewriteUnderWay& operator=(const RewriteUnderWay&) = delete;
};

}  // namespace kernel
