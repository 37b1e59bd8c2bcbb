// SPDX-License-Identifier: Apache-2.0
// Job numbers, 000 to 999, from a counter per user that survives the process.
#pragma once

namespace lpd {

// The next job number. The counter lives in $XDG_STATE_HOME/vantrel (else
// ~/.local/state/vantrel) and is locked while it is advanced, so jobs sent in
// a row, from one process or from several, get different numbers. When it
// cannot be written, the counter lives in $XDG_RUNTIME_DIR/vantrel or a private
// directory in $TMPDIR (else /tmp); with none of them, the number is one that
// no running job holds.
int NextJobNumber();

}  // namespace lpd
