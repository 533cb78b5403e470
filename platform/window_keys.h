// The window backend's keyboard: SDL's key and text events fed to the BIOS
// keystroke translator of pckeys.h, which every backend with a keyboard shares.
// SDL's scan codes are the USB HID usages that pckeys.h names key positions by.
// Private to the window backend.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/pckeys.h"

namespace pc::window {

using keys::KeyAction;
using keys::kRepeatDelayMs;
using keys::kRepeatPeriodMs;

// The key position of an SDL scan code.
constexpr keys::Key keyOf(SDL_Scancode key) { return static_cast<keys::Key>(key); }
// The translator's view of an SDL key event.
keys::KeyEvent keyEventOf(const SDL_KeyboardEvent& key);

struct KeyTranslator : keys::KeyTranslator {
  // Feed every SDL_KEYDOWN, SDL_KEYUP and SDL_TEXTINPUT, with the time it was seen.
  KeyAction keyDown(const SDL_KeyboardEvent& key, double nowMs) {
    return keys::KeyTranslator::keyDown(keyEventOf(key), nowMs);
  }
  void keyUp(const SDL_KeyboardEvent& key, double nowMs) {
    keys::KeyTranslator::keyUp(keyEventOf(key), nowMs);
  }
};

// The PC set-1 scan code of a key position, 0 when the PC keyboard has none.
inline uint8_t pcScanCode(SDL_Scancode key) { return keys::pcScanCode(keyOf(key)); }

}  // namespace pc::window
