// SDL's keyboard events as the layer's key events (WM_CHAR flags).
#pragma once

#include "pm/core.h"

#include <SDL.h>

#include <vector>

namespace pm::sdl {

// SDL reports a key that types text twice, as the key press and as the text
// it typed; the layer gets it once. Keys the layer names (Tab, Enter, the
// cursor keys, F1..F12, the space bar, Shift, Ctrl, Alt) and chords with Ctrl
// or Alt come from the key press, and the text such a press may also type is
// dropped; every other character comes from the text, byte by byte.
class KeyTranslator {
public:
    std::vector<InputEvent> Press(const SDL_Keysym& key);
    std::vector<InputEvent> Release(const SDL_Keysym& key);
    std::vector<InputEvent> Text(const char* utf8);

private:
    bool textTaken_ = false;  // the last key press was delivered itself
};

}  // namespace pm::sdl
