// SPDX-License-Identifier: Apache-2.0
// Job numbers, 000 to 999, from a counter per user that survives the process.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace lpd {

struct JobNumber {
    int number = 0;
    // Each folder passed over, and why, for the user to hear of.
    std::vector<std::string> passed_over;
};

// The next job number. The counter lives in $XDG_STATE_HOME/vantrel (else
// ~/.local/state/vantrel) and is locked while it is advanced, so jobs sent in
// a row, from one process or from several, get different numbers. When it
// cannot be written, the counter lives in $XDG_RUNTIME_DIR/vantrel or a private
// directory in $TMPDIR (else /tmp); with none of them, the number is one that
// no running job holds. A folder is used only when it is the user's own with
// mode 0700 (the runtime directory too, as it must be), the counter only when
// it is the user's own regular file there, never through a link; a lock held
// longer than `wait` passes that counter over.
JobNumber NextJobNumber(std::chrono::seconds wait);

}  // namespace lpd
