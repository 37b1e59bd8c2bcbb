// SPDX-License-Identifier: Apache-2.0
// Key translation: which SDL keys are the layer's virtual keys.
#include "pm/sdl/keyboard.h"

namespace pm::sdl {

namespace {

// Turns SDL key and text events into the layer's Char events. Press and Release first let Settling
// drop early modifier events, then ask KeyOwnEvent whether the key stands for an event by itself:
// a virtual key, or a printable key with Ctrl or Alt. Other presses give nothing, and their
// characters come through Text. The member textTaken_ links the two: Press sets it when it has
// produced an event, so that Text drops the text SDL sends for the same key.
USHORT VirtualKey(SDL_Keycode key, bool shift) {
    switch (key) {
        case SDLK_TAB:
            return shift ? VK_BACKTAB : VK_TAB;
        case SDLK_RETURN:
            return VK_NEWLINE;
        case SDLK_KP_ENTER:
            return VK_ENTER;
        case SDLK_BACKSPACE:
            return VK_BACKSPACE;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_PAGEUP:
            return VK_PAGEUP;
        case SDLK_PAGEDOWN:
            return VK_PAGEDOWN;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_ESCAPE:
            return VK_ESC;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CTRL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_ALT;
        default:
            break;
    }
    // The function keys are numbered in order from VK_F1.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<USHORT>(VK_F1 + (key - SDLK_F1));
    // Zero means that there is no virtual key, which sends KeyOwnEvent on to its test for Ctrl and
    // Alt.
    return 0;
}

// AltGr (the "mode" key) types characters; it is not Alt.
USHORT Modifiers(Uint16 mod) {
    USHORT flags = 0;
    if (mod & KMOD_SHIFT) flags |= KC_SHIFT;
    if (mod & KMOD_CTRL) flags |= KC_CTRL;
    if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) flags |= KC_ALT;
    return flags;
}

// The blank is left out because VirtualKey already handles it as VK_SPACE.
bool IsPrintableAscii(SDL_Keycode key) { return key > ' ' && key < 0x7F; }

InputEvent KeyEvent(USHORT flags, USHORT character, USHORT virtualKey) {
    InputEvent event;
    event.kind = InputEvent::Kind::Char;
    event.flags = flags;
    event.character = character;
    event.virtualKey = virtualKey;
    return event;
}

// The event a key press or release gives by itself, or none.
bool KeyOwnEvent(const SDL_Keysym& key, InputEvent& event) {
    const USHORT modifiers = Modifiers(key.mod);
    if (USHORT vk = VirtualKey(key.sym, modifiers & KC_SHIFT)) {
        USHORT flags = KC_VIRTUALKEY | modifiers;
        USHORT character = 0;
        if (vk == VK_SPACE) {
            flags |= KC_CHAR;
            character = ' ';
        }
        event = KeyEvent(flags, character, vk);
        return true;
    }
    // A plain letter gives no event here, so that its character comes from SDL's text input, with
    // Shift and the keyboard layout applied.
    if ((modifiers & (KC_CTRL | KC_ALT)) && IsPrintableAscii(key.sym)) {
        // Ctrl+C, Alt+F: the letter of the key with the modifiers.
        event = KeyEvent(static_cast<USHORT>(KC_CHAR | modifiers), static_cast<USHORT>(key.sym), 0);
        return true;
    }
    return false;
}

bool IsModifier(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
        case SDLK_LCTRL:
        case SDLK_RCTRL:
        case SDLK_LALT:
        case SDLK_RALT:
        case SDLK_LGUI:
        case SDLK_RGUI:
        case SDLK_MODE:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool KeyTranslator::Settling(const SDL_KeyboardEvent& event) {
    constexpr Uint32 kSettlingMs = 50;
    // Drops a modifier event at most 50 ms after arrivedAt_, unless settled_ already holds it, as
    // emplace then reports false. With arrivedAt_ at 1000, an event at 1050 is dropped and one at
    // 1051 is not.
    if (settling_ && IsModifier(event.keysym.sym) && event.timestamp - arrivedAt_ <= kSettlingMs &&
        settled_.emplace(event.keysym.sym, event.state).second) {
        return true;
    }
    // The first event that fails the test ends the settling, so later modifiers pass even within
    // the 50 ms.
    settling_ = false;
    return false;
}

std::vector<InputEvent> KeyTranslator::Press(const SDL_KeyboardEvent& keyEvent) {
    if (Settling(keyEvent)) return {};
    const SDL_Keysym& key = keyEvent.keysym;
    InputEvent event;
    // Set anew by each press that gets this far, so a Tab, which may bring no text, cannot make
    // Text drop the next letter.
    textTaken_ = KeyOwnEvent(key, event);
    if (!textTaken_) return {};
    return {event};
}

std::vector<InputEvent> KeyTranslator::Release(const SDL_KeyboardEvent& keyEvent) {
    if (Settling(keyEvent)) return {};
    const SDL_Keysym& key = keyEvent.keysym;
    InputEvent event;
    if (!KeyOwnEvent(key, event)) {
        // A key that typed text: the release names no character.
        event = KeyEvent(Modifiers(key.mod), 0, 0);
    }
    event.flags |= KC_KEYUP;
    return {event};
}

std::vector<InputEvent> KeyTranslator::Text(const char* utf8) {
    if (textTaken_) {
        // Good for one text event only; the next text is typed as usual.
        textTaken_ = false;
        return {};
    }
    // Only Shift is kept, as Ctrl or Alt on the event would make typed text look like a key
    // combination.
    const USHORT modifiers = Modifiers(SDL_GetModState()) & KC_SHIFT;
    std::vector<InputEvent> events;
    // One event for each UTF-8 byte, so "é" gives two, 0xC3 and 0xA9, and an empty text gives
    // none.
    for (const char* p = utf8; *p; ++p) {
        events.push_back(KeyEvent(static_cast<USHORT>(KC_CHAR | modifiers), static_cast<unsigned char>(*p), 0));
    }
    return events;
}

}  // namespace pm::sdl
