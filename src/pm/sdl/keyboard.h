// SPDX-License-Identifier: Apache-2.0
// SDL's keyboard events as the layer's key events (WM_CHAR flags).
#pragma once

#include "pm/driver_calls.h"

#include <SDL.h>

#include <set>
#include <utility>
#include <vector>

namespace pm::sdl {

// SDL reports a key that types text twice, as the key press and as the text
// it typed; the layer gets it once. Keys the layer names (Tab, Enter, the
// cursor keys, F1..F12, the space bar, Shift, Ctrl, Alt) and chords with Ctrl
// or Alt come from the key press, and the text such a press may also type is
// dropped; every other character comes from the text, byte by byte.
class KeyTranslator {
public:
    std::vector<InputEvent> Press(const SDL_KeyboardEvent& event);
    std::vector<InputEvent> Release(const SDL_KeyboardEvent& event);
    std::vector<InputEvent> Text(const char* utf8);

    // A window took the keyboard at this time. SDL then makes its idea of
    // the held modifiers agree with the X server's by reporting them
    // pressed or released, at most once each and within moments (from the
    // focus change and the key map that follows it); nobody pressed them
    // now, and an Alt "pressed and released alone" that way would close the
    // menu that had just opened. A modifier that really is pressed then
    // comes once more, as its own key event.
    void KeyboardArrived(Uint32 timestamp) {
        settling_ = true;
        arrivedAt_ = timestamp;
        settled_.clear();
    }
    // The user's own input (a click, a typed character) ends the settling.
    void OtherInput() { settling_ = false; }

private:
    bool Settling(const SDL_KeyboardEvent& event);

    bool textTaken_ = false;  // the last key press was delivered itself
    bool settling_ = false;
    Uint32 arrivedAt_ = 0;
    std::set<std::pair<SDL_Keycode, Uint8>> settled_;  // the reports dropped, key and press or release
};

}  // namespace pm::sdl
