// Job numbers, 000 to 999, from a counter per user that survives the process.
#pragma once

namespace lpd {

// The next job number. The counter lives in $XDG_STATE_HOME/vantrel (else
// ~/.local/state/vantrel) and is locked while it is advanced, so jobs sent in
// a row, from one process or from several, get different numbers.
int NextJobNumber();

}  // namespace lpd
